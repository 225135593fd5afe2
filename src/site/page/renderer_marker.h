// The marker that stands in a page's prepared Markdown for the HTML of one
// renderer request until rendering swaps it back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarvo::site {

// "⟦zarvo-renderer-" + the unpadded Base64 SHA-256 of the span's start and
// end (each 64-bit little-endian) and `html` + "⟧".
std::string renderer_marker_text(std::uint64_t start, std::uint64_t end, std::string_view html);

} // namespace zarvo::site
