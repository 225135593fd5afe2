// Segmented text: a text file whose first line is a marker such as
// <!-- segment: intro.lead --> is cut at every marker line into named
// segments, which templates reach as one object (intro.lead becomes the
// entry lead of the object at intro).
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/structured/structured_value.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::site::page_content {

// The identifier of a marker line (given without its line terminator): an
// HTML comment alone on its line, white space free around and inside it,
// whose inner text begins with "segment:" exactly. The identifier is the
// trimmed rest, possibly empty. Nothing for any other line.
std::optional<std::string_view> segment_marker_id(std::string_view line);

// The first identifier that cannot be a dotted key, with the span of the
// first marker line that opened it.
struct SegmentFailure {
  std::string identifier;
  diagnostics::Span span;
};

// The segments of `text` as one object, or nothing when the text's first
// line is no marker. Each segment's lines are joined with line feeds and
// trimmed; an identifier used by several markers gets the array of its
// texts in document order. Identifiers are taken in byte order; each is
// split at "." into parts of ASCII letters, digits and "_", every part but
// the last naming an object.
std::optional<std::expected<structured::StructuredValue, SegmentFailure>>
read_segments(std::string_view text);

} // namespace zarvo::site::page_content
