// Percent-decoding as the WHATWG URL Standard defines it.
#pragma once

#include <string>
#include <string_view>

namespace url {

/// Replaces each "%" followed by two hexadecimal digits (either case) with
/// the byte they spell; every other byte, a "%" without two hex digits
/// included, is kept as it is. The result is bytes, not necessarily UTF-8.
std::string percent_decode(std::string_view input);

} // namespace url
