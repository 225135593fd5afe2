/*
 * Builds the tree of blocks in one pass over the lines of the source. A line is matched against
 * the open blocks from the document down, then tried for new block starts below the deepest match,
 * and what is left becomes text. tip_ is the deepest open block: add_child moves it down, finalize
 * moves it up to the parent. Blocks that a line does not continue stay open until close_unmatched,
 * because the line may yet prove to be a lazy continuation of a paragraph. Block starts work on
 * this same state through StartHost.
 */
#include "lib/commonmark/detail/block_parser.h"

#include "lib/commonmark/detail/block_starts.h"
#include "lib/commonmark/detail/chars.h"
#include "lib/commonmark/detail/definitions.h"
#include "lib/commonmark/detail/html_scan.h"
#include "lib/commonmark/detail/line_cursor.h"

namespace commonmark::detail {
namespace {

// What a line means for an open block: matched goes on to the blocks inside it, failed ends the
// walk but leaves the block open for now, and line_done says the line is used up, as by a closing
// fence.
enum class Continuation { matched, failed, line_done };

bool accepts_lines(NodeKind kind) {
  return kind == NodeKind::code_block || kind == NodeKind::html_block;
}

bool can_contain(NodeKind parent, NodeKind child) {
  switch (parent) {
  case NodeKind::document:
  case NodeKind::block_quote:
  case NodeKind::item:
  case NodeKind::footnote_definition:
    return child != NodeKind::item;
  case NodeKind::list:
    return child == NodeKind::item;
  default:
    return false;
  }
}

// The kinds that add a level to a node's depth. A list and its item count separately, so one
// nested list costs two levels.
bool is_container(NodeKind kind) {
  return kind == NodeKind::block_quote || kind == NodeKind::list || kind == NodeKind::item ||
         kind == NodeKind::footnote_definition;
}

class BlockParser final : public StartHost {
public:
  BlockParser(std::string_view source, const Options &options)
      : source_(source), options_(options) {
    // Blocks and lines take a few dozen bytes at the least; a generous
    // reserve keeps the tree's lists from moving as they grow.
    tree_.nodes.reserve(source.size() / 32 + 4);
    tree_.lines.reserve(source.size() / 32 + 4);
    // Node 0 is the document, where match_containers starts its walk. Its end is set here to cover
    // the whole source.
    tree_.nodes.emplace_back();
    tree_.nodes[0].end = source.size();
  }

  BlockTree run() {
    std::size_t pos = 0;
    while (pos < source_.size()) {
      std::size_t end = line_end(pos);
      std::size_t eol = end;
      if (eol < source_.size())
        eol +=
            (source_[eol] == '\r' && eol + 1 < source_.size() && source_[eol + 1] == '\n') ? 2 : 1;
      process_line(pos, end, eol);
      pos = eol;
    }
    // Closes from the deepest block upwards, so that children hand their ends to their parents.
    // Finalizing the document sets tip_ to no_node and ends the loop.
    while (tip_ != no_node)
      finalize(tip_);
    return std::move(tree_);
  }

  // The end of the line content that starts at `pos`. Carriage returns are
  // rare, so the next one is found once and kept until the lines pass it.
  std::size_t line_end(std::size_t pos) {
    // Without the kept position, a source with no carriage return would be searched to its end for
    // every line. When none is left, next_cr_ is the source size, which no line start passes, so
    // the search is not repeated.
    if (next_cr_ < pos)
      next_cr_ = std::min(source_.find('\r', pos), source_.size());
    return std::min(std::min(source_.find('\n', pos), source_.size()), next_cr_);
  }

  // StartHost
  LineCursor &cursor() override { return cursor_; }
  const Options &options() const override { return options_; }
  Node &node(std::uint32_t i) override { return tree_.nodes[i]; }
  std::uint32_t tip() const override { return tip_; }
  // True when the line failed to continue some open block but could still be paragraph text: after
  // "> a", the line "b" does not continue the quote, yet it joins the paragraph inside it.
  bool maybe_lazy() const override {
    return !all_closed_ && !cursor_.blank() && tree_.nodes[tip_].kind == NodeKind::paragraph;
  }
  bool room_for(std::uint32_t container, std::uint32_t levels) const override {
    return tree_.nodes[container].depth + levels <= max_container_depth;
  }
  // Finalizes from the tip the line began with up to the deepest matched block, which becomes the
  // tip again. Must run before add_child, which hangs new blocks from tip_. Later calls for the
  // same line do nothing.
  void close_unmatched() override {
    if (all_closed_)
      return;
    while (old_tip_ != last_matched_) {
      std::uint32_t parent = tree_.nodes[old_tip_].parent;
      finalize(old_tip_);
      old_tip_ = parent;
    }
    all_closed_ = true;
  }
  std::uint32_t add_child(NodeKind kind, std::size_t start_column_offset) override;
  void finalize(std::uint32_t i) override;
  void finish_line() override { line_done_ = true; }
  BlockTree &tree() override { return tree_; }
  std::string_view source() const override { return source_; }
  std::size_t line_number() const override { return line_number_; }

private:
  void process_line(std::size_t start, std::size_t end, std::size_t eol);
  std::uint32_t match_containers();
  Continuation continue_block(std::uint32_t i);
  Continuation continue_fenced(std::uint32_t i);
  Continuation continue_indented_block(std::uint32_t i);
  void open_new_blocks(std::uint32_t &container);
  void add_text(std::uint32_t container);
  void add_line(std::uint32_t i, bool strip_leading);
  void close_list(Node &list);

  std::string_view source_;
  // Held by reference, so the options must outlive the parser; parse_blocks keeps it for one call
  // only.
  const Options &options_;
  BlockTree tree_;
  LineCursor cursor_;
  std::size_t line_number_ = 0;
  // Its initializer reads source_, so it must stay declared after it.
  std::size_t next_cr_ = std::min(source_.find('\r'), source_.size());
  std::uint32_t tip_ = 0;
  // The state of the current line: the tip before it was read, the deepest block it continues, and
  // whether nothing between those two still waits to be closed.
  std::uint32_t old_tip_ = 0;
  std::uint32_t last_matched_ = 0;
  bool all_closed_ = true;
  bool line_done_ = false;
  bool previous_blank_ = false;
};

// Closes blocks from the tip upwards until one may hold the new kind, so a paragraph after a list
// ends the list. An item fits only in a list, so one must already be open at or above the tip;
// otherwise the loop would close the document itself. The offset counts from the start of the
// line.
std::uint32_t BlockParser::add_child(NodeKind kind, std::size_t offset) {
  while (!can_contain(tree_.nodes[tip_].kind, kind))
    finalize(tip_);
  auto index = static_cast<std::uint32_t>(tree_.nodes.size());
  Node &child = tree_.nodes.emplace_back();
  // Taken only after emplace_back, which may move the nodes and leave earlier references dangling.
  Node &parent = tree_.nodes[tip_];
  child.kind = kind;
  child.parent = tip_;
  child.depth = parent.depth + (is_container(kind) ? 1 : 0);
  child.start = cursor_.line_start() + offset;
  child.end = cursor_.eol();
  child.first_line = child.last_line = line_number_;
  if (parent.last_child == no_node)
    parent.first_child = index;
  else
    tree_.nodes[parent.last_child].next = index;
  parent.last_child = index;
  tip_ = index;
  return index;
}

void BlockParser::close_list(Node &list) {
  for (std::uint32_t item = list.first_child; item != no_node; item = tree_.nodes[item].next) {
    const Node &it = tree_.nodes[item];
    if (it.next != no_node && it.last_line + 1 < tree_.nodes[it.next].first_line) {
      list.tight = false;
      return;
    }
    for (std::uint32_t c = it.first_child; c != no_node; c = tree_.nodes[c].next) {
      const Node &child = tree_.nodes[c];
      if (child.next != no_node && child.last_line + 1 < tree_.nodes[child.next].first_line) {
        list.tight = false;
        return;
      }
    }
  }
}

// Does the closing work of the block's kind, then widens the parent to cover it. As the parent
// becomes the tip, this is meant for the current tip; closing a block higher up would leave its
// descendants open.
void BlockParser::finalize(std::uint32_t i) {
  Node &n = tree_.nodes[i];
  n.open = false;
  if (n.kind == NodeKind::paragraph)
    extract_definitions(source_, tree_, n);
  else if (n.kind == NodeKind::code_block && !n.fenced)
    trim_trailing_blank_lines(source_, tree_, n);
  else if (n.kind == NodeKind::list)
    close_list(n);
  std::uint32_t parent = n.parent;
  if (parent != no_node) {
    Node &p = tree_.nodes[parent];
    p.end = std::max(p.end, tree_.nodes[i].end);
    p.last_line = std::max(p.last_line, tree_.nodes[i].last_line);
  }
  tip_ = parent;
}

Continuation BlockParser::continue_fenced(std::uint32_t i) {
  Node &n = tree_.nodes[i];
  LineCursor &c = cursor_;
  if (c.indent() <= 3 && c.peek(c.next_nonspace()) == n.fence_char) {
    std::size_t run = c.run_length(c.next_nonspace(), n.fence_char);
    // The closing run must be at least as long as the opening one with only blanks after it: in a
    // block opened by four fence characters, a line of three is content.
    if (run >= n.fence_length && c.only_blank_from(c.next_nonspace() + run)) {
      n.end = c.eol();
      n.last_line = line_number_;
      finalize(i);
      return Continuation::line_done;
    }
  }
  // Removes at most as much indentation as the opening fence had: with fence_offset 2, a line
  // indented by 3 keeps one space.
  for (std::size_t k = n.fence_offset; k > 0 && is_space_or_tab(c.peek(c.offset())); --k)
    c.advance(1, true);
  return Continuation::matched;
}

// Items and footnote definitions: content indented past the marker, or a
// blank line inside a container that already has content. A blank line
// gives up only the container's own width: the spaces past it belong to a
// code or HTML block inside, as on any other line. A container that opened
// on a blank line ends at the next blank line, however indented.
Continuation BlockParser::continue_indented_block(std::uint32_t i) {
  Node &n = tree_.nodes[i];
  LineCursor &c = cursor_;
  if (c.blank() && n.first_child == no_node)
    return Continuation::failed;
  // With marker_offset 2 and padding 2, a line needs an indent of 4 to stay inside; any indent
  // beyond that is left for the blocks within.
  if (c.indent() >= n.marker_offset + n.padding) {
    c.advance(n.marker_offset + n.padding, true);
    return Continuation::matched;
  }
  if (c.blank()) {
    c.advance_to_next_nonspace();
    return Continuation::matched;
  }
  return Continuation::failed;
}

Continuation BlockParser::continue_block(std::uint32_t i) {
  Node &n = tree_.nodes[i];
  LineCursor &c = cursor_;
  switch (n.kind) {
  case NodeKind::block_quote:
    if (c.indented() || c.peek(c.next_nonspace()) != '>')
      return Continuation::failed;
    c.advance_to_next_nonspace();
    c.advance(1, false);
    // One space or tab after the marker belongs to it. Advancing by a column rather than a
    // character lets the rest of a tab count as content.
    if (is_space_or_tab(c.peek(c.offset())))
      c.advance(1, true);
    n.end = c.eol();
    n.last_line = line_number_;
    return Continuation::matched;
  case NodeKind::item:
  case NodeKind::footnote_definition:
    return continue_indented_block(i);
  case NodeKind::code_block:
    if (n.fenced)
      return continue_fenced(i);
    if (c.indent() >= 4) {
      c.advance(4, true);
      return Continuation::matched;
    }
    if (c.blank()) {
      c.advance_to_next_nonspace();
      return Continuation::matched;
    }
    return Continuation::failed;
  case NodeKind::html_block:
    return c.blank() && n.html_kind >= 6 ? Continuation::failed : Continuation::matched;
  case NodeKind::paragraph:
  case NodeKind::table:
    return c.blank() ? Continuation::failed : Continuation::matched;
  // A list does not decide for itself: its items are tested next, and if the line brings no new
  // item, add_child closes the list because it can hold nothing else.
  case NodeKind::list:
    return Continuation::matched;
  default:
    return Continuation::failed;
  }
}

// Walks the open blocks from the document down; gives the deepest one that
// the line continues, or no_node when the line is used up.
std::uint32_t BlockParser::match_containers() {
  std::uint32_t container = 0;
  for (;;) {
    std::uint32_t last = tree_.nodes[container].last_child;
    if (last == no_node || !tree_.nodes[last].open)
      return container;
    cursor_.find_next_nonspace();
    switch (continue_block(last)) {
    case Continuation::matched:
      container = last;
      break;
    case Continuation::failed:
      return container;
    case Continuation::line_done:
      return no_node;
    }
  }
}

// Opens nested blocks until a leaf or plain text is reached, so one line such as "> - a" can open
// several. The container is updated in place for add_text.
void BlockParser::open_new_blocks(std::uint32_t &container) {
  for (;;) {
    NodeKind kind = tree_.nodes[container].kind;
    // Lines inside code and HTML blocks are content as they stand, so no start is tried there.
    if (kind != NodeKind::paragraph && kind != NodeKind::table && accepts_lines(kind))
      return;
    cursor_.find_next_nonspace();
    switch (try_block_starts(*this, container)) {
    case StartResult::container:
      container = tip_;
      continue;
    case StartResult::leaf:
      container = tip_;
      return;
    case StartResult::none:
      cursor_.advance_to_next_nonspace();
      return;
    }
  }
}

void BlockParser::add_line(std::uint32_t i, bool strip_leading) {
  Node &n = tree_.nodes[i];
  LineCursor &c = cursor_;
  Line line{0, c.line_start() + c.length(), c.eol(), 0};
  std::size_t pos = c.offset();
  if (strip_leading) {
    // Leading blanks are dropped for paragraphs and tables, whereas code and HTML keep what their
    // containers left.
    while (pos < c.length() && is_space_or_tab(c.peek(pos)))
      ++pos;
  } else if (c.partially_consumed_tab()) {
    ++pos;
    // A container took only some columns of this tab, so the tab is skipped and its other columns
    // are recorded as spaces: at column 6, 4 - 6 % 4 gives 2.
    line.spaces = static_cast<std::uint32_t>(4 - c.column() % 4);
  }
  line.start = c.line_start() + std::min(pos, c.length());
  tree_.add_line(n, line);
  n.end = c.eol();
  n.last_line = line_number_;
}

void BlockParser::add_text(std::uint32_t container) {
  // Must come before close_unmatched, which would close the very paragraph that a lazy line
  // continues.
  if (maybe_lazy()) {
    add_line(tip_, true);
    return;
  }
  close_unmatched();
  Node &n = tree_.nodes[container];
  if (accepts_lines(n.kind)) {
    add_line(container, false);
    // Kinds up to 5 end on the line that holds their end marker, so the line is added first; the
    // other kinds end at a blank line in continue_block.
    if (n.kind == NodeKind::html_block && n.html_kind <= 5 &&
        html_block_ends(n.html_kind, cursor_.rest()))
      finalize(container);
  } else if (n.kind == NodeKind::paragraph || n.kind == NodeKind::table) {
    add_line(container, true);
  } else if (cursor_.offset() < cursor_.length() && !cursor_.blank()) {
    add_child(NodeKind::paragraph, cursor_.next_nonspace());
    cursor_.advance_to_next_nonspace();
    add_line(tip_, true);
  }
}

void BlockParser::process_line(std::size_t start, std::size_t end, std::size_t eol) {
  ++line_number_;
  cursor_.reset(source_, start, end, eol);
  cursor_.find_next_nonspace();
  // A blank line after a blank line changes nothing unless a code or HTML
  // block takes it as content; skipping it keeps deep nesting cheap.
  bool blank = cursor_.blank();
  bool skip = blank && previous_blank_ && !accepts_lines(tree_.nodes[tip_].kind);
  previous_blank_ = blank;
  if (skip)
    return;
  // Saved before matching and new starts can move tip_, as close_unmatched works upwards from the
  // tip the line began with.
  old_tip_ = tip_;
  line_done_ = false;
  std::uint32_t container = match_containers();
  if (container == no_node)
    return;
  // Reaching the old tip means that every open block was continued, so nothing is left to close
  // and the line cannot be lazy.
  all_closed_ = container == old_tip_;
  last_matched_ = container;
  open_new_blocks(container);
  // A block start took the whole line through finish_line, so there is no text to add, but the
  // blocks it did not continue must still be closed.
  if (line_done_) {
    close_unmatched();
    return;
  }
  add_text(container);
}

} // namespace

BlockTree parse_blocks(std::string_view source, const Options &options) {
  return BlockParser(source, options).run();
}

} // namespace commonmark::detail
