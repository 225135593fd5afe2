// Hosts of http and https URLs: the WHATWG host parser and serializer for
// special schemes.
#pragma once

#include "lib/url/error.h"

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

namespace url {

/// A domain in its ASCII form: lower case, internationalised labels in
/// Punycode ("xn--bcher-kva.example").
struct Domain {
  std::string ascii;

  friend bool operator==(const Domain &, const Domain &) = default;
};

/// An IPv4 address as a 32-bit number, 127.0.0.1 being 0x7F000001.
struct Ipv4Address {
  std::uint32_t value = 0;

  friend bool operator==(const Ipv4Address &, const Ipv4Address &) = default;
};

/// An IPv6 address as its eight 16-bit pieces, most significant first.
struct Ipv6Address {
  std::array<std::uint16_t, 8> pieces{};

  friend bool operator==(const Ipv6Address &, const Ipv6Address &) = default;
};

using Host = std::variant<Domain, Ipv4Address, Ipv6Address>;

/// The host parser of a special scheme. "[...]" is an IPv6 address; other
/// text is percent-decoded, mapped to ASCII by UTS #46 (as domain to ASCII
/// does, not strict), checked for forbidden domain code points, and read as
/// an IPv4 address when its last label is a number. `input` must not be
/// empty: an absent host is the caller's "empty host".
std::expected<Host, ParseError> parse_host(std::string_view input);

/// The WHATWG host serialization: the domain, dotted decimal IPv4, or the
/// bracketed, compressed, lower-case IPv6 form ("[2001:db8::1]").
std::string serialize(const Host &host);

} // namespace url
