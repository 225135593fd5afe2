// The failures of the URL parser.
#pragma once

#include <string_view>

namespace url {

/// Why a text is not accepted. Each WHATWG failure has the short text that
/// message() gives; unsupported_scheme is this parser's own: the text is a
/// URL of a scheme other than http or https, which it does not parse further.
enum class ParseError {
  empty_host,
  invalid_international_domain_name,
  invalid_port,
  invalid_ipv4_address,
  invalid_ipv6_address,
  invalid_domain_character,
  relative_url_without_base,
  unsupported_scheme,
};

/// The text of a failure: "empty host", "invalid international domain name",
/// "invalid port number", "invalid IPv4 address", "invalid IPv6 address",
/// "invalid domain character", "relative URL without a base", or for
/// unsupported_scheme "unsupported URL scheme".
std::string_view message(ParseError error);

} // namespace url
