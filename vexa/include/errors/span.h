// Source ranges kept on every token, syntax node and instruction.
#pragma once

#include <cstdint>
#include <string>

namespace vexa {

/// A region of one source text. Offsets are bytes (end exclusive); lines count
/// from 1 and columns from 0, in characters from the start of the line. Only a
/// line feed starts a new line.
struct Span {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::uint32_t start_line = 1;
  std::uint32_t start_col = 0;
  std::uint32_t end_line = 1;
  std::uint32_t end_col = 0;

  friend bool operator==(const Span &, const Span &) = default;
};

/// The span from the start of `first` to the end of `last`.
Span join_spans(const Span &first, const Span &last);

/// An empty span at the end of `span`, keeping its byte range: where a report
/// points "just after" a token.
Span span_after(const Span &span);

/// Debug form for logs: "3:4-3:9 (20..25)".
std::string debug_span(const Span &span);

} // namespace vexa
