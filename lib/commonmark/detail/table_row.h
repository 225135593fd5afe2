// The cells of a pipe-table row and the alignments of its delimiter row.
#pragma once

#include "lib/commonmark/event.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace commonmark::detail {

/// A cell's content within its row, spaces and tabs trimmed.
struct CellSpan {
  std::size_t start;
  std::size_t end;
};

/// Splits a row (its line without leading whitespace or line ending) at the
/// pipes that no backslash escapes; a leading and a trailing pipe delimit no
/// cell.
std::vector<CellSpan> split_row(std::string_view row);
/// The same into `cells`, whose memory is reused.
void split_row(std::string_view row, std::vector<CellSpan> &cells);

/// The column alignments of a delimiter row such as "| :-- | --: |", or
/// nothing when the line is not one. A delimiter row must hold a pipe.
std::optional<std::vector<Alignment>> parse_delimiter_row(std::string_view row);

} // namespace commonmark::detail
