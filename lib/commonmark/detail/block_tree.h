// The block structure of a document, as the block parser builds it line by
// line, before any inline content is parsed.
#pragma once

#include "lib/commonmark/event.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace commonmark::detail {

enum class NodeKind : std::uint8_t {
  document,
  block_quote,
  list,
  item,
  footnote_definition,
  paragraph,
  heading,
  thematic_break,
  code_block,
  html_block,
  table,
  /// A paragraph that held only link reference definitions; kept for the
  /// blank-line accounting of lists, never written.
  definitions,
};

inline constexpr std::uint32_t no_node = UINT32_MAX;

/// One source line of a leaf block: content [start, end), line ending
/// [end, eol_end), and `spaces` columns of a partly consumed tab before it.
struct Line {
  std::size_t start;
  std::size_t end;
  std::size_t eol_end;
  std::uint32_t spaces = 0;
};

/// Where a leaf block's lines lie in BlockTree::lines: [begin, end).
struct LineSpan {
  std::size_t begin = 0;
  std::size_t end = 0;

  std::size_t size() const { return end - begin; }
  bool empty() const { return begin == end; }
};

struct Node {
  NodeKind kind = NodeKind::document;
  bool open = true;
  bool ordered = false;
  bool tight = true;
  bool fenced = false;
  bool setext = false;
  std::uint8_t level = 0;
  std::uint8_t html_kind = 0;
  char delimiter = 0;  // list: bullet character, or '.' / ')' after a number
  char fence_char = 0; // fenced code
  std::uint32_t start_number = 0;
  std::uint32_t depth = 0;       // container nesting
  std::size_t marker_offset = 0; // item: columns before the marker
  std::size_t padding = 0;       // item, footnote definition: content indent
  std::size_t fence_length = 0;
  std::size_t fence_offset = 0;
  std::size_t start = 0; // source range
  std::size_t end = 0;
  std::size_t first_line = 0; // line numbers, for loose-list detection
  std::size_t last_line = 0;
  std::uint32_t parent = no_node;
  std::uint32_t first_child = no_node;
  std::uint32_t last_child = no_node;
  std::uint32_t next = no_node;
  std::string info; // code block info string; footnote label
  std::vector<Alignment> alignments;
  LineSpan lines;
};

struct LinkTarget {
  std::string destination;
  std::string title;
};

/// The block tree with what inline parsing needs from the whole document.
struct BlockTree {
  std::vector<Node> nodes; // nodes[0] is the document
  /// The lines of all leaf blocks. Only the open leaf gains lines, so each
  /// block's lines lie together, and an open block's at the end; one list
  /// for all saves a list a block.
  std::vector<Line> lines;
  std::map<std::string, LinkTarget, std::less<>> references; // by normalised label
  std::set<std::string, std::less<>> footnote_labels;

  std::span<const Line> lines_of(const Node &n) const {
    return std::span<const Line>(lines).subspan(n.lines.begin, n.lines.size());
  }
  /// Adds `line` to `n`, the open leaf block.
  void add_line(Node &n, const Line &line) {
    if (n.lines.empty())
      n.lines.begin = lines.size();
    lines.push_back(line);
    n.lines.end = lines.size();
  }
};

} // namespace commonmark::detail
