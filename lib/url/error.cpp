/*
 * Maps each parser failure to fixed text with a switch that has no default, so compilers that
 * check enum switches can warn about a missing enumerator.
 */
#include "lib/url/error.h"

namespace url {

std::string_view message(ParseError error) {
  switch (error) {
  case ParseError::empty_host:
    return "empty host";
  case ParseError::invalid_international_domain_name:
    return "invalid international domain name";
  case ParseError::invalid_port:
    return "invalid port number";
  case ParseError::invalid_ipv4_address:
    return "invalid IPv4 address";
  case ParseError::invalid_ipv6_address:
    return "invalid IPv6 address";
  case ParseError::invalid_domain_character:
    return "invalid domain character";
  case ParseError::relative_url_without_base:
    return "relative URL without a base";
  case ParseError::unsupported_scheme:
    return "unsupported URL scheme";
  }
  // Reached only for a value outside the enumerators, since each case returns.
  return "";
}

} // namespace url
