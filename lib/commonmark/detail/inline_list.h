// The inline parser's working list: nodes in document order, linked so that
// emphasis and links can be put around runs of them in constant time.
#pragma once

#include "lib/commonmark/detail/inline_source.h"
#include "lib/commonmark/event.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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
  /// The content is a literal of the list (see InlineList::literal);
  /// otherwise it is the inline text [begin, end).
  bool has_literal = false;
  /// A text node that a delimiter or bracket refers to; never extended.
  bool pinned = false;
  std::uint32_t prev = no_inline;
  std::uint32_t next = no_inline;
  std::uint32_t partner = no_inline; // close: its open node
  std::uint32_t link = no_inline;    // open link or image: index of its LinkData
  std::size_t begin = 0;             // inline text range (a whole element for open/close)
  std::size_t end = 0;
  std::size_t literal_begin = 0; // the literal's bytes in the list's literal store
  std::size_t literal_end = 0;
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
  /// Makes room for `nodes` nodes.
  void reserve(std::size_t nodes) { nodes_.reserve(nodes); }
  /// Appends a node of `type` over the inline text [begin, end).
  std::uint32_t append(InlineType type, std::size_t begin, std::size_t end);
  /// Appends a node of `type` over [begin, end) whose content is `literal`.
  std::uint32_t append_literal(InlineType type, std::size_t begin, std::size_t end,
                               std::string_view literal);
  std::uint32_t insert_after(std::uint32_t at, const InlineNode &node);
  std::uint32_t insert_before(std::uint32_t at, const InlineNode &node);
  void unlink(std::uint32_t i);
  /// Drops every node after `i`.
  void truncate_after(std::uint32_t i);
  /// Appends plain text [begin, end), extending the last node when it is
  /// unpinned plain text that ends at `begin`.
  void append_text(std::size_t begin, std::size_t end);
  /// Gives node `i` the content `literal` in place of its inline text.
  void set_literal(std::uint32_t i, std::string_view literal);

  InlineNode &operator[](std::uint32_t i) { return nodes_[i]; }
  std::uint32_t last() const { return tail_; }
  std::uint32_t add_link(LinkData data);

  /// Appends the events of the list to `out`, handing over the links'
  /// strings: the list is spent afterwards.
  void emit(const InlineSource &source, std::vector<Event> &out);

private:
  std::uint32_t push(const InlineNode &node, std::uint32_t prev, std::uint32_t next);
  std::string_view literal(const InlineNode &n) const {
    return std::string_view(literals_).substr(n.literal_begin, n.literal_end - n.literal_begin);
  }
  void emit_node(const InlineSource &source, const InlineNode &n, std::vector<Event> &out);

  std::vector<InlineNode> nodes_;
  std::vector<LinkData> links_;
  // The literals of all nodes, one after another, so that a node holds no
  // string of its own.
  std::string literals_;
  std::vector<std::size_t> open_events_; // emit's stack of open elements
  std::uint32_t head_ = no_inline;
  std::uint32_t tail_ = no_inline;
};

} // namespace commonmark::detail
