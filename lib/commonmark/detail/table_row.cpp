/*
 * Splits a table row in one pass over its pipes and backslashes, recording each cell as trimmed
 * offsets into the row rather than as a copy. parse_delimiter_row() uses the same split and then
 * reads an alignment from each cell, so one malformed cell rejects the whole row.
 */
#include "lib/commonmark/detail/table_row.h"

#include "lib/ascii/find_any.h"
#include "lib/commonmark/detail/chars.h"

namespace commonmark::detail {
namespace {

CellSpan trimmed(std::string_view row, std::size_t start, std::size_t end) {
  while (start < end && is_space_or_tab(row[start]))
    ++start;
  while (end > start && is_space_or_tab(row[end - 1]))
    --end;
  return {start, end};
}

std::optional<Alignment> cell_alignment(std::string_view cell) {
  if (cell.empty())
    return std::nullopt;
  bool left = cell.front() == ':';
  // The size check keeps a lone ":" from counting as both colons; remove_suffix() would otherwise
  // run on an empty view.
  bool right = cell.size() > (left ? 1u : 0u) && cell.back() == ':';
  std::string_view dashes = cell.substr(left ? 1 : 0);
  dashes.remove_suffix(right ? 1 : 0);
  if (dashes.empty() || dashes.find_first_not_of('-') != std::string_view::npos)
    return std::nullopt;
  if (left && right)
    return Alignment::center;
  return left ? Alignment::left : right ? Alignment::right : Alignment::none;
}

} // namespace

std::vector<CellSpan> split_row(std::string_view row) {
  std::vector<CellSpan> cells;
  split_row(row, cells);
  return cells;
}

void split_row(std::string_view row, std::vector<CellSpan> &cells) {
  std::size_t end = row.size();
  // Trailing blanks go first so that a closing pipe is the last byte, which the trailing_pipe test
  // relies on.
  while (end > 0 && is_space_or_tab(row[end - 1]))
    --end;
  std::size_t start = !row.empty() && row[0] == '|' ? 1 : 0;
  cells.clear();
  std::size_t cell_start = start;
  bool trailing_pipe = false;
  std::string_view content = row.substr(0, end);
  for (std::size_t i = ascii::find_any<'\\', '|'>(content, start); i < end;
       i = ascii::find_any<'\\', '|'>(content, i + 1)) {
    if (row[i] == '\\') {
      i += i + 1 < end ? 1 : 0; // the escaped byte is cell content
      continue;
    }
    cells.push_back(trimmed(row, cell_start, i));
    cell_start = i + 1;
    trailing_pipe = i + 1 == end;
  }
  // In "| a | b |" the pipes at 4 and 8 give the cells [2, 3) and [6, 7), and the last one ends
  // the row, so no third cell follows. An empty row or a lone "|" still gives one empty cell.
  if (!trailing_pipe && (cell_start < end || cells.empty()))
    cells.push_back(trimmed(row, cell_start, end));
}

std::optional<std::vector<Alignment>> parse_delimiter_row(std::string_view row) {
  // A line such as "---" would otherwise pass as a table of one column.
  if (row.find('|') == std::string_view::npos)
    return std::nullopt;
  std::vector<Alignment> alignments;
  for (CellSpan cell : split_row(row)) {
    auto alignment = cell_alignment(row.substr(cell.start, cell.end - cell.start));
    if (!alignment)
      return std::nullopt;
    alignments.push_back(*alignment);
  }
  if (alignments.empty())
    return std::nullopt;
  return alignments;
}

} // namespace commonmark::detail
