// IPv4 addresses in every form the WHATWG URL Standard accepts: one to four
// parts, each decimal, octal (leading "0") or hexadecimal ("0x").
#pragma once

#include "lib/url/error.h"
#include "lib/url/host.h"

#include <expected>
#include <string>
#include <string_view>

namespace url {

/// The "ends in a number" check: whether the last non-empty label of an
/// ASCII domain is all digits or a valid IPv4 number ("0x7f"), so that the
/// domain must be read as an IPv4 address.
bool ends_in_a_number(std::string_view domain);

/// The IPv4 parser: "127.0.0.1", "0x7f.1", "0177.0.0.1", "2130706433",
/// "127.1" and one trailing dot all give 127.0.0.1. More than four parts, an
/// empty or malformed part, or a value too large gives invalid_ipv4_address.
std::expected<Ipv4Address, ParseError> parse_ipv4(std::string_view input);

/// Dotted decimal: "127.0.0.1".
std::string serialize(Ipv4Address address);

} // namespace url
