// IPv6 addresses as the WHATWG URL Standard reads and writes them.
#pragma once

#include "lib/url/error.h"
#include "lib/url/host.h"

#include <expected>
#include <string>
#include <string_view>

namespace url {

/// The IPv6 parser, for the text between the brackets: up to eight pieces
/// of one to four hex digits, at most one "::", and a dotted IPv4 address in
/// place of the last two pieces ("::ffff:192.0.2.1"). Anything else gives
/// invalid_ipv6_address.
std::expected<Ipv6Address, ParseError> parse_ipv6(std::string_view input);

/// The text without brackets: lower-case hex without leading zeros, the
/// first longest run of two or more zero pieces written "::".
std::string serialize(const Ipv6Address &address);

} // namespace url
