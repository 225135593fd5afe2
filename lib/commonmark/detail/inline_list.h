// The inline parser's working list: nodes in document order, linked so that
// emphasis and links can be put around runs of them in constant time.
#pragma once

#include "lib/commonmark/detail/inline_source.h"
#include "lib/commonmark/event.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace commonmark::detail {

inline constexpr std::uint32_t no_inline = UINT32_MAX;

enum class InlineType : std::uint8_t {
  text,
  soft_break,
  hard_break,
  code,
  inline_math,
  display_math,
  html,
  footnote,
  open,
  close,
};

struct InlineNode {
  InlineType type = InlineType::text;
  Tag tag = Tag::emphasis;
  /// `literal` holds the content; otherwise it is the inline text [begin, end).
  bool has_literal = false;
  /// A text node that a delimiter or bracket refers to; never extended.
  bool pinned = false;
  std::uint32_t prev = no_inline;
  std::uint32_t next = no_inline;
  std::uint32_t partner = no_inline; // close: its open node
  std::uint32_t link = no_inline;    // open link or image: index of its LinkData
  std::size_t begin = 0;             // inline text range (a whole element for open/close)
  std::size_t end = 0;
  std::string literal;
};

struct LinkData {
  LinkType type;
  std::string destination;
  std::string title;
  std::string id;
};

class InlineList {
public:
  /// Empties the list, keeping its memory.
  void clear();
  std::uint32_t append(InlineNode node);
  std::uint32_t insert_after(std::uint32_t at, InlineNode node);
  std::uint32_t insert_before(std::uint32_t at, InlineNode node);
  void unlink(std::uint32_t i);
  /// Drops every node after `i`.
  void truncate_after(std::uint32_t i);
  /// Appends plain text [begin, end), extending the last node when it is
  /// unpinned plain text that ends at `begin`.
  void append_text(std::size_t begin, std::size_t end);

  InlineNode &operator[](std::uint32_t i) { return nodes_[i]; }
  std::uint32_t last() const { return tail_; }
  std::uint32_t add_link(LinkData data);

  /// Appends the events of the list to `out`.
  void emit(const InlineSource &source, std::vector<Event> &out) const;

private:
  void link_in(std::uint32_t i, std::uint32_t prev, std::uint32_t next);
  Event make_event(const InlineSource &source, const InlineNode &n) const;

  std::vector<InlineNode> nodes_;
  std::vector<LinkData> links_;
  std::uint32_t head_ = no_inline;
  std::uint32_t tail_ = no_inline;
};

} // namespace commonmark::detail
