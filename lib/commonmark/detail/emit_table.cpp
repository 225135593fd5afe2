#include "lib/commonmark/detail/emit_table.h"

#include "lib/commonmark/detail/inline_parser.h"
#include "lib/commonmark/detail/inline_source.h"
#include "lib/commonmark/detail/table_row.h"

namespace commonmark::detail {

void TableEmitter::emit(const Node &table, std::vector<Event> &out) {
  Event start = Event::open(Tag::table, {table.start, table.end});
  start.alignments = table.alignments;
  out.push_back(start);
  const Line &header = table.lines.front();
  Event head = Event::open(Tag::table_head, {header.start, header.eol_end});
  out.push_back(head);
  row(table, header, true, out);
  out.push_back(Event::close(head));
  if (table.lines.size() > 1) {
    Event body = Event::open(Tag::table_body, {table.lines[1].start, table.lines.back().eol_end});
    out.push_back(body);
    for (std::size_t i = 1; i < table.lines.size(); ++i)
      row(table, table.lines[i], false, out);
    out.push_back(Event::close(body));
  }
  out.push_back(Event::close(start));
}

void TableEmitter::row(const Node &table, const Line &line, bool head, std::vector<Event> &out) {
  Event start = Event::open(Tag::table_row, {line.start, line.eol_end});
  out.push_back(start);
  std::string_view text = source_.substr(line.start, line.end - line.start);
  std::vector<CellSpan> cells = split_row(text);
  std::size_t columns = table.alignments.size();
  for (std::size_t c = 0; c < columns && c < cells.size(); ++c)
    cell(line.start + cells[c].start, line.start + cells[c].end, table.alignments[c], head, out);
  for (std::size_t c = cells.size(); c < columns && padding_budget_ > 0; ++c, --padding_budget_)
    cell(line.end, line.end, table.alignments[c], head, out);
  out.push_back(Event::close(start));
}

// A cell's content, with the backslash of each "\|" removed (even inside
// code spans), as GitHub's tables read it.
void TableEmitter::cell(std::size_t start, std::size_t end, Alignment alignment, bool head,
                        std::vector<Event> &out) {
  Event e = Event::open(Tag::table_cell, {start, end});
  e.alignment = alignment;
  e.in_head = head;
  out.push_back(e);
  std::vector<Piece> pieces;
  std::size_t from = start;
  for (std::size_t p = start; p + 1 < end; ++p) {
    if (source_[p] == '\\' && source_[p + 1] == '|') {
      pieces.push_back({from, p, p, false});
      from = p + 1;
      ++p;
    }
  }
  pieces.push_back({from, end, end, false});
  if (end > start) {
    InlineSource inline_source(source_, pieces);
    parse_inlines(inline_source, tree_, options_, scratch_, out);
  }
  out.push_back(Event::close(e));
}

} // namespace commonmark::detail
