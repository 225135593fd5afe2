/*
 * Turns a text into an Origin and back. parse_origin() works on one cleaned copy of the input and
 * goes through it from the front: scheme, slashes, authority, then the remainder, which yields
 * only flags. The first step that fails ends the parse with its own error, so the order of the
 * steps decides which error a text with several faults gets. serialize() writes scheme, host and
 * port and ignores the flags.
 */
#include "lib/url/origin.h"

#include "lib/ascii/ascii.h"
#include "lib/url/detail/authority.h"
#include "lib/url/detail/remainder.h"

#include <algorithm>

namespace url {

namespace {

bool is_scheme_char(char c) {
  return ascii::is_alphanumeric(c) || c == '+' || c == '-' || c == '.';
}

// Drops leading and trailing C0 controls and spaces, then every tab and
// newline, as the parser does before anything else.
std::string clean_input(std::string_view input) {
  // Plain char may be signed; without the cast, bytes from 0x80 up could compare as negative and
  // be trimmed like controls.
  const auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!input.empty() && is_c0_or_space(input.front())) {
    input.remove_prefix(1);
  }
  while (!input.empty() && is_c0_or_space(input.back())) {
    input.remove_suffix(1);
  }
  std::string out;
  std::ranges::copy_if(input, std::back_inserter(out),
                       [](char c) { return c != '\t' && c != '\n' && c != '\r'; });
  return out;
}

// Reads the scheme and its ':' off the front of `rest`, lower-cased.
std::expected<std::string, ParseError> take_scheme(std::string_view &rest) {
  std::size_t end = 0;
  // The scheme characters below include digits, '+', '-' and '.', so the first one needs its own
  // check: "1http:" stops here.
  if (rest.empty() || !ascii::is_letter(rest.front())) {
    return std::unexpected(ParseError::relative_url_without_base);
  }
  while (end < rest.size() && is_scheme_char(rest[end])) {
    ++end;
  }
  // "example.com" runs to the end without a ':', while "localhost:8080" passes and yields the
  // scheme "localhost".
  if (end == rest.size() || rest[end] != ':') {
    return std::unexpected(ParseError::relative_url_without_base);
  }
  std::string scheme = ascii::to_lower(rest.substr(0, end));
  rest.remove_prefix(end + 1);
  return scheme;
}

// Reads the digits after the host's ':'; nothing written means no port.
std::expected<std::optional<std::uint16_t>, ParseError> parse_port(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  for (const char c : text) {
    if (!ascii::is_digit(c)) {
      return std::unexpected(ParseError::invalid_port);
    }
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Tested after each digit, so value never exceeds 65535 * 10 + 9 and cannot wrap, however long
    // the text is. Leading zeros are harmless: "080" gives 80.
    if (value > 65535) {
      return std::unexpected(ParseError::invalid_port);
    }
  }
  return static_cast<std::uint16_t>(value);
}

} // namespace

std::expected<Origin, ParseError> parse_origin(std::string_view input) {
  // rest is a view into this copy, which therefore has to live until the parse is done.
  const std::string cleaned = clean_input(input);
  std::string_view rest = cleaned;
  auto scheme = take_scheme(rest);
  if (!scheme) {
    return std::unexpected(scheme.error());
  }
  if (*scheme != "http" && *scheme != "https") {
    return std::unexpected(ParseError::unsupported_scheme);
  }
  // Special schemes take any run of slashes and backslashes before the
  // authority, with or without the usual two.
  rest.remove_prefix(std::min(rest.find_first_not_of("/\\"), rest.size()));

  const detail::Authority authority = detail::take_authority(rest);
  if (authority.host.empty()) {
    return std::unexpected(ParseError::empty_host);
  }
  auto host = parse_host(authority.host);
  if (!host) {
    return std::unexpected(host.error());
  }
  // A missing port and an empty one both arrive as empty text, which parse_port() reads as no
  // port.
  auto port = parse_port(authority.port.value_or(""));
  if (!port) {
    return std::unexpected(port.error());
  }
  const std::uint16_t default_port = *scheme == "http" ? 80 : 443;
  // An absent port compares unequal to the number, so this drops only a default that was written
  // out.
  if (*port == default_port) {
    port->reset();
  }
  const detail::Remainder remainder = detail::scan_remainder(rest);
  return Origin{std::move(*scheme),     std::move(*host),       *port,
                authority.has_username, authority.has_password, remainder.has_path,
                remainder.has_query,    remainder.has_fragment};
}

std::string serialize(const Origin &origin) {
  std::string out = origin.scheme + "://" + serialize(origin.host);
  // Tests for presence, not for a nonzero value, so port 0 is written.
  if (origin.port) {
    out += ':';
    out += std::to_string(*origin.port);
  }
  out += '/';
  return out;
}

} // namespace url
