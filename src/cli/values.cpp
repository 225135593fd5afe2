/*
 * Turns the raw text of a port, host or root option into its typed value, or into the message the
 * parser prints after "invalid value". Each function stands alone and keeps no state.
 */
#include "src/cli/values.h"

#include "lib/utf8/utf8.h"

#include <arpa/inet.h>
#include <cstring>

namespace zarvo::cli {

std::string IpAddress::to_string() const {
  char text[INET6_ADDRSTRLEN] = {};
  // The family decides whether 4 or 16 bytes are read. The buffer starts zeroed and has room for
  // the longest IPv6 form.
  inet_ntop(family == Family::V4 ? AF_INET : AF_INET6, bytes.data(), text, sizeof text);
  return text;
}

std::expected<std::uint16_t, std::string> parse_port_argument(std::string_view raw) {
  if (!utf8::is_valid(raw)) {
    return std::unexpected(std::string(invalid_utf8_error));
  }
  if (raw.empty()) {
    return std::unexpected("cannot parse integer from empty string");
  }
  std::string_view digits = raw;
  // Only one sign is removed, so "++1" fails at the second "+" in the digit loop.
  if (digits.front() == '+') {
    digits.remove_prefix(1);
  }
  if (digits.empty()) {
    return std::unexpected("invalid digit found in string");
  }
  // Left to right, the first problem met is the one reported.
  std::uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') {
      return std::unexpected("invalid digit found in string");
    }
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checking after each digit keeps the value at 65535 or less before the next multiplication,
    // so it never exceeds 655359 and cannot wrap, however long the input is.
    if (value > 65535) {
      return std::unexpected("number too large to fit in target type");
    }
  }
  if (value < 1024) {
    return std::unexpected("port must be between 1024 and 65535");
  }
  return static_cast<std::uint16_t>(value);
}

std::expected<IpAddress, std::string> parse_host_argument(std::string_view raw) {
  // inet_pton needs a terminated string, which a string_view does not promise.
  const std::string text(raw);
  IpAddress address;
  if (inet_pton(AF_INET, text.c_str(), address.bytes.data()) == 1) {
    address.family = IpAddress::Family::V4;
    return address;
  }
  if (inet_pton(AF_INET6, text.c_str(), address.bytes.data()) == 1) {
    address.family = IpAddress::Family::V6;
    return address;
  }
  return std::unexpected("invalid IP address syntax");
}

std::expected<std::filesystem::path, std::string> parse_root_argument(std::string_view raw) {
  if (raw.empty()) {
    return std::unexpected("the path must not be empty");
  }
  return std::filesystem::path(raw);
}

} // namespace zarvo::cli
