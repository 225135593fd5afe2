// Percent-decoding and percent-encoding as the WHATWG URL Standard defines
// them.
#pragma once

#include <string>
#include <string_view>

namespace url {

/// Replaces each "%" followed by two hexadecimal digits (either case) with
/// the byte they spell; every other byte, a "%" without two hex digits
/// included, is kept as it is. The result is bytes, not necessarily UTF-8.
std::string percent_decode(std::string_view input);

/// Appends `segment` to `out` percent-encoded, with uppercase hexadecimal
/// digits, for every byte that is in the path percent-encode set (C0
/// controls, space, '"', '#', '<', '>', '?', '`', '{', '}', DEL and every
/// non-ASCII byte) or is '%' or '/'. What it appends is one path segment
/// that percent-decodes back to `segment`, so a text that already looks like
/// an escape stays literal.
void append_percent_encoded_path_segment(std::string &out, std::string_view segment);

} // namespace url
