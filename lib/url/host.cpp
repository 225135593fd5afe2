/*
 * Sends a host to the IPv6, domain or IPv4 code and turns the resulting variant back into text.
 */
#include "lib/url/host.h"

#include "lib/url/idna.h"
#include "lib/url/ipv4.h"
#include "lib/url/ipv6.h"
#include "lib/url/percent.h"

namespace url {

std::expected<Host, ParseError> parse_host(std::string_view input) {
  if (input.starts_with('[')) {
    if (!input.ends_with(']')) {
      return std::unexpected(ParseError::invalid_ipv6_address);
    }
    return parse_ipv6(input.substr(1, input.size() - 2));
  }
  auto ascii = domain_to_ascii(percent_decode(input));
  if (!ascii) {
    return std::unexpected(ascii.error());
  }
  if (ends_in_a_number(*ascii)) {
    return parse_ipv4(*ascii);
  }
  return Domain{std::move(*ascii)};
}

std::string serialize(const Host &host) {
  if (const auto *ipv4 = std::get_if<Ipv4Address>(&host)) {
    return serialize(*ipv4);
  }
  if (const auto *ipv6 = std::get_if<Ipv6Address>(&host)) {
    return "[" + serialize(*ipv6) + "]";
  }
  return std::get<Domain>(host).ascii;
}

} // namespace url
