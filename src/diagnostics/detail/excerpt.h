// The layout of one labelled source excerpt, before it is drawn: which lines
// are shown and where the carets go. Kept apart from the drawing so the
// report can size its gutter over every excerpt first.
#pragma once

#include "src/diagnostics/diagnostic.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::diagnostics::detail {

// One shown line with its caret row. `line` is 1-based; 0 marks the "..."
// row that stands for the lines left out of a long span.
struct ExcerptRow {
  std::size_t line = 0;
  std::string text;             // tabs expanded, unprintable characters replaced
  std::size_t caret_offset = 0; // columns before the first caret
  std::size_t caret_width = 0;  // at least 1 for a real row
};

struct Excerpt {
  std::size_t line = 1;   // where the span starts, 1-based
  std::size_t column = 1; // 1-based, in Unicode scalar values
  std::vector<ExcerptRow> rows;
};

// Lays out `span` over `text`. Spans at or past the end of the text are
// shown at its end; offsets inside a line break at the end of that line.
Excerpt layout_excerpt(std::string_view text, Span span);

} // namespace zarvo::diagnostics::detail
