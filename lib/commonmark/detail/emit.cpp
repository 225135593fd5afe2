/*
 * Turns the finished block tree into a flat list of events in document order. The walk writes a
 * start event on entering a container and its end on leaving, while leaf blocks are written whole.
 * Headings and paragraphs hand their lines to the inline parser, tables go to the table emitter,
 * and code and HTML lines are copied as literal text. All of them append to the same list, so the
 * order of calls is the order of the output.
 */
#include "lib/commonmark/detail/emit.h"

#include "lib/commonmark/detail/chars.h"
#include "lib/commonmark/detail/emit_table.h"
#include "lib/commonmark/detail/event_append.h"
#include "lib/commonmark/detail/inline_parser.h"

namespace commonmark::detail {
namespace {

class Emitter {
public:
  Emitter(std::string_view source, const BlockTree &tree, const Options &options)
      : source_(source), tree_(tree), options_(options),
        table_(source, tree, options, scratch_, padding_budget_) {
    // Enough inline nodes for most paragraphs from the start.
    scratch_.nodes.reserve(16);
  }

  std::vector<Event> run();

private:
  void enter(std::uint32_t i);
  void leave(std::uint32_t i);
  void leaf(const Node &n);
  void paragraph(const Node &n, std::uint32_t i);
  void literal_lines(const Node &n, Kind kind);
  std::size_t task_marker(const Node &n, std::uint32_t i);
  void inlines(std::span<const Line> lines, std::size_t first_start);
  bool in_tight_list(const Node &n) const;

  std::string_view source_;
  const BlockTree &tree_;
  const Options &options_;
  // Initialised from source_, which must therefore be declared above it. Likewise table_ is given
  // scratch_ and this budget, so it comes after both.
  std::size_t padding_budget_ = source_.size();
  InlineScratch scratch_;
  std::vector<Piece> pieces_;
  TableEmitter table_;
  std::vector<Event> out_;
  std::vector<std::size_t> open_; // indices in out_ of the open container starts
};

Range node_range(const Node &n) {
  return {n.start, n.end};
}

// Definitions count as leaves too; leaf() then writes nothing for them.
bool is_leaf(NodeKind k) {
  return k != NodeKind::document && k != NodeKind::block_quote && k != NodeKind::list &&
         k != NodeKind::item && k != NodeKind::footnote_definition;
}

// A generous guess at the number of events of `tree`: memory reserved but
// never used costs nothing, while growing the list would move every event.
// Inline markup is unknown before inline parsing; an event for every 32
// bytes of inline text stands for it.
std::size_t estimated_events(const BlockTree &tree) {
  std::size_t events = 4;
  for (const Node &n : tree.nodes) {
    std::size_t per_line = 0;
    switch (n.kind) {
    case NodeKind::paragraph:
    case NodeKind::heading:
      events += 3;
      per_line = 2;
      break;
    case NodeKind::table:
      events += 4;
      per_line = 2 + 3 * n.alignments.size();
      break;
    default:
      events += 3;
      continue;
    }
    // A paragraph of one 70-byte line counts 3 + 2 + 2 = 7 events; a table of three columns counts
    // 11 a line before its text.
    for (const Line &l : tree.lines_of(n))
      events += per_line + (l.end - l.start) / 32;
  }
  return events;
}

// Good for one call, since it moves the event list out.
std::vector<Event> Emitter::run() {
  out_.reserve(estimated_events(tree_));
  // Depth-first without recursion: documents may nest containers deeply.
  std::uint32_t i = tree_.nodes[0].first_child;
  while (i != no_node) {
    const Node &n = tree_.nodes[i];
    if (is_leaf(n.kind)) {
      leaf(n);
      if (n.kind == NodeKind::paragraph)
        paragraph(n, i);
    } else {
      enter(i);
      if (n.first_child != no_node) {
        i = n.first_child;
        continue;
      }
      leave(i);
    }
    // With no next sibling, climbs and closes each container on the way until one has a sibling.
    // Reaching node 0 ends the walk without a leave, because the document was never entered.
    while (tree_.nodes[i].next == no_node) {
      i = tree_.nodes[i].parent;
      if (i == 0 || i == no_node)
        return std::move(out_);
      leave(i);
    }
    i = tree_.nodes[i].next;
  }
  return std::move(out_);
}

void Emitter::enter(std::uint32_t i) {
  const Node &n = tree_.nodes[i];
  // Indexed by NodeKind, so the order must match the first five kinds. The first entry only fills
  // the document's place, which is never looked up.
  static constexpr Tag tags[] = {Tag::paragraph, Tag::block_quote, Tag::list, Tag::item,
                                 Tag::footnote_definition};
  // Stores an index, not a pointer, because the list may move as it grows.
  open_.push_back(out_.size());
  Event &e = append_start(out_, tags[static_cast<int>(n.kind)], node_range(n));
  e.ordered = n.ordered;
  e.tight = n.tight;
  e.start_number = n.start_number;
  e.text = n.info;
}

void Emitter::leave(std::uint32_t) {
  append_end(out_, open_.back());
  open_.pop_back();
}

// Tightness belongs to the list, two levels above the paragraph. A paragraph in a block quote
// inside an item has another parent kind and gives false.
bool Emitter::in_tight_list(const Node &n) const {
  if (n.parent == no_node || tree_.nodes[n.parent].kind != NodeKind::item)
    return false;
  return tree_.nodes[tree_.nodes[n.parent].parent].tight;
}

void Emitter::leaf(const Node &n) {
  switch (n.kind) {
  case NodeKind::heading: {
    std::size_t start = out_.size();
    append_start(out_, Tag::heading, node_range(n)).level = n.level;
    inlines(tree_.lines_of(n), n.lines.empty() ? 0 : tree_.lines_of(n)[0].start);
    append_end(out_, start);
    break;
  }
  case NodeKind::thematic_break:
    append_event(out_, Kind::rule, node_range(n));
    break;
  case NodeKind::code_block: {
    std::size_t start = out_.size();
    Event &e = append_start(out_, Tag::code_block, node_range(n));
    e.fenced = n.fenced;
    e.text = n.info;
    literal_lines(n, Kind::text);
    append_end(out_, start);
    break;
  }
  case NodeKind::html_block: {
    std::size_t start = out_.size();
    append_start(out_, Tag::html_block, node_range(n));
    literal_lines(n, Kind::html);
    append_end(out_, start);
    break;
  }
  case NodeKind::table:
    table_.emit(n, out_);
    break;
  default:
    break;
  }
}

void Emitter::paragraph(const Node &n, std::uint32_t i) {
  std::size_t start = out_.size();
  append_start(out_, Tag::paragraph, node_range(n)).tight = in_tight_list(n);
  // task_marker writes its event while the arguments are evaluated, so the marker lands between
  // the paragraph's start and its text.
  inlines(tree_.lines_of(n), task_marker(n, i));
  append_end(out_, start);
}

// A task-list marker opens the first paragraph of a list item: "[ ]", "[x]"
// or "[X]" followed by a space, a tab or the line's end. Gives where the
// paragraph's text starts.
std::size_t Emitter::task_marker(const Node &n, std::uint32_t i) {
  const Line &first = tree_.lines_of(n)[0];
  std::size_t start = first.start;
  if (!options_.task_lists || tree_.nodes[n.parent].kind != NodeKind::item ||
      tree_.nodes[n.parent].first_child != i)
    return start;
  std::string_view line = source_.substr(start, first.end - start);
  if (line.size() < 3 || line[0] != '[' || line[2] != ']' ||
      (line[1] != ' ' && line[1] != 'x' && line[1] != 'X') ||
      (line.size() > 3 && !is_space_or_tab(line[3])))
    return start;
  // The event covers the three marker bytes. For "[x] do" the text then starts 4 bytes into the
  // line.
  append_event(out_, Kind::task_list_marker, {start, start + 3}).checked = line[1] != ' ';
  std::size_t text = 3;
  while (text < line.size() && is_space_or_tab(line[text]))
    ++text;
  return start + text;
}

void Emitter::inlines(std::span<const Line> lines, std::size_t first_start) {
  std::vector<Piece> &pieces = pieces_;
  pieces.clear();
  for (const Line &l : lines)
    pieces.push_back({l.start, l.end, l.eol_end, true});
  if (pieces.empty())
    return;
  pieces.front().start = first_start;
  // A marker alone on its line leaves an empty first piece, which is dropped so that the text
  // begins on the next line.
  if (pieces.front().start >= pieces.front().end && pieces.size() > 1)
    pieces.erase(pieces.begin());
  // Only the last line loses its trailing blanks. On earlier lines two spaces make a hard break,
  // so they must reach the inline parser.
  Piece &last = pieces.back();
  while (last.end > last.start && is_space_or_tab(source_[last.end - 1]))
    --last.end;
  InlineSource inline_source(source_, pieces);
  parse_inlines(inline_source, tree_, options_, scratch_, out_);
}

// Code and HTML block lines: one event per run of lines that touch in the
// source, each line with a line feed.
void Emitter::literal_lines(const Node &n, Kind kind) {
  for (const Line &l : tree_.lines_of(n)) {
    // Where a tab was partly consumed, the range begins at the tab, one byte before the content,
    // and its remaining columns are written as spaces.
    Range range{l.spaces > 0 ? l.start - 1 : l.start, l.eol_end};
    // Lines at 10 to 15 and 15 to 20 share one event. A container marker between lines, such as ">
    // ", leaves a gap and starts a new one, so each range covers only its own text.
    bool join = !out_.empty() && out_.back().kind == kind && out_.back().range.end == range.start;
    if (!join) {
      out_.emplace_back().kind = kind;
      out_.back().range.start = range.start;
    }
    Event &e = out_.back();
    e.text.append(l.spaces, ' ');
    append_replacing_nul(e.text, source_.substr(l.start, l.end - l.start));
    // Every line ends in a line feed, whatever its ending in the source and even if it had none.
    e.text += '\n';
    e.range.end = range.end;
  }
}

} // namespace

std::vector<Event> emit_events(std::string_view source, const BlockTree &tree,
                               const Options &options) {
  return Emitter(source, tree, options).run();
}

} // namespace commonmark::detail
