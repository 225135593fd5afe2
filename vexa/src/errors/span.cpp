/*
 * Combines source spans and prints them for debugging.
 */
#include "vexa/include/errors/span.h"

namespace vexa {

// Nothing is compared, so the arguments must come in source order.
Span join_spans(const Span &first, const Span &last) {
  return Span{first.start,     last.end,      first.start_line,
              first.start_col, last.end_line, last.end_col};
}

// Lines and columns collapse onto the end position, while the byte offsets are carried over
// unchanged.
Span span_after(const Span &span) {
  return Span{span.start, span.end, span.end_line, span.end_col, span.end_line, span.end_col};
}

std::string debug_span(const Span &span) {
  return std::to_string(span.start_line) + ":" + std::to_string(span.start_col) + "-" +
         std::to_string(span.end_line) + ":" + std::to_string(span.end_col) + " (" +
         std::to_string(span.start) + ".." + std::to_string(span.end) + ")";
}

} // namespace vexa
