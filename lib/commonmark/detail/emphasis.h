// The delimiter stack of emphasis, strong emphasis and strikethrough, and
// the matching of its openers and closers (CommonMark's "process emphasis").
#pragma once

#include "lib/commonmark/detail/inline_list.h"

#include <cstdint>
#include <vector>

namespace commonmark::detail {

inline constexpr std::int32_t stack_bottom = -1;

struct Delimiter {
  std::uint32_t node; // the text node of the run
  char ch;            // '*', '_' or '~'
  std::uint32_t count;
  std::uint32_t original;
  bool can_open;
  bool can_close;
  std::int32_t prev = stack_bottom;
  std::int32_t next = stack_bottom;
};

class DelimiterStack {
public:
  /// Empties the stack, keeping its memory.
  void clear() {
    delimiters_.clear();
    top_ = stack_bottom;
  }
  void push(Delimiter d);
  /// The index of the top delimiter, or stack_bottom.
  std::int32_t top() const { return top_; }
  /// Removes every delimiter above `bottom` without matching them.
  void clear_above(std::int32_t bottom);
  /// Matches the openers and closers above `bottom`, putting emphasis,
  /// strong emphasis and strikethrough around the nodes between them, then
  /// removes them from the stack.
  void process(std::int32_t bottom, InlineList &nodes);

private:
  void remove(std::int32_t i);
  std::int32_t find_opener(std::int32_t closer, std::int32_t bottom, std::int32_t floor) const;
  std::int32_t &floor_for(const Delimiter &closer);
  void match(std::int32_t opener, std::int32_t closer, InlineList &nodes);

  std::vector<Delimiter> delimiters_;
  std::int32_t top_ = stack_bottom;
  std::int32_t floors_[15] = {};
};

} // namespace commonmark::detail
