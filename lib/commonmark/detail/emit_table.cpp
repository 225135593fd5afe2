/*
 * Turns one table node into nested start and end events. The node's first line becomes the head
 * row and later lines the body rows. A row is split into the reused cells_ buffer, and the text of
 * each non-empty cell goes to the inline parser as a list of source pieces. Open events are
 * remembered by index, not by reference, because appending their children can move the vector.
 */
#include "lib/commonmark/detail/emit_table.h"

#include "lib/ascii/find_any.h"
#include "lib/commonmark/detail/event_append.h"
#include "lib/commonmark/detail/inline_parser.h"
#include "lib/commonmark/detail/inline_source.h"
#include "lib/commonmark/detail/table_row.h"

namespace commonmark::detail {

void TableEmitter::emit(const Node &table, std::vector<Event> &out) {
  std::size_t start = out.size();
  append_start(out, Tag::table, {table.start, table.end}).alignments = table.alignments;
  std::span<const Line> lines = tree_.lines_of(table);
  // The node must have at least one line, as front() of an empty span is undefined. A header alone
  // gives no body events.
  const Line &header = lines.front();
  std::size_t head = out.size();
  append_start(out, Tag::table_head, {header.start, header.eol_end});
  row(table, header, true, out);
  append_end(out, head);
  if (lines.size() > 1) {
    std::size_t body = out.size();
    append_start(out, Tag::table_body, {lines[1].start, lines.back().eol_end});
    for (std::size_t i = 1; i < lines.size(); ++i)
      row(table, lines[i], false, out);
    append_end(out, body);
  }
  append_end(out, start);
}

void TableEmitter::row(const Node &table, const Line &line, bool head, std::vector<Event> &out) {
  std::size_t start = out.size();
  append_start(out, Tag::table_row, {line.start, line.eol_end});
  std::string_view text = source_.substr(line.start, line.end - line.start);
  split_row(text, cells_);
  std::size_t columns = table.alignments.size();
  std::size_t count = cells_.size();
  // Cells beyond the table's columns get no events, which also keeps alignments[c] in range.
  for (std::size_t c = 0; c < columns && c < count; ++c)
    cell(line.start + cells_[c].start, line.start + cells_[c].end, table.alignments[c], head, out);
  // With 3 columns and 1 cell this adds cells 1 and 2, as empty ranges at the line's end, and
  // takes 2 from the shared budget. Once that is spent, rows stay short.
  for (std::size_t c = count; c < columns && padding_budget_ > 0; ++c, --padding_budget_)
    cell(line.end, line.end, table.alignments[c], head, out);
  append_end(out, start);
}

// A cell's content, with the backslash of each "\|" removed (even inside
// code spans), as GitHub's tables read it.
void TableEmitter::cell(std::size_t start, std::size_t end, Alignment alignment, bool head,
                        std::vector<Event> &out) {
  std::size_t open = out.size();
  Event &e = append_start(out, Tag::table_cell, {start, end});
  e.alignment = alignment;
  e.in_head = head;
  pieces_.clear();
  std::size_t from = start;
  std::string_view upto_end = source_.substr(0, end);
  for (std::size_t p = ascii::find_any<'\\'>(upto_end, start); p + 1 < end;
       p = ascii::find_any<'\\'>(upto_end, p + 1)) {
    if (source_[p + 1] == '|') {
      // For "a\|b" at offset 0 the pieces are [0,1) and [2,4): the backslash falls between them
      // and the pipe opens the second.
      pieces_.push_back({from, p, p, false});
      from = p + 1;
      ++p;
    }
  }
  pieces_.push_back({from, end, end, false});
  if (end > start) {
    InlineSource inline_source(source_, pieces_);
    parse_inlines(inline_source, tree_, options_, scratch_, out);
  }
  append_end(out, open);
}

} // namespace commonmark::detail
