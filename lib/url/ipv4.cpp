/*
 * Reads an IPv4 address by splitting on dots, parsing each part in its own radix and packing the
 * numbers into 32 bits. parse_host asks ends_in_a_number first and calls parse_ipv4 only if that
 * holds; both drop one trailing empty part, so they agree on which label is last.
 */
#include "lib/url/ipv4.h"

#include "lib/ascii/ascii.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace url {

namespace {

// Reads the character as a hex digit and then compares it with the radix, so '8' is refused in
// octal.
int digit_value(char c, unsigned radix) {
  const int value = ascii::hex_value(c);
  return value >= 0 && static_cast<unsigned>(value) < radix ? value : -1;
}

// The IPv4 number parser. Values past 2^32 can never form an address, so
// they saturate there instead of growing without bound.
std::optional<std::uint64_t> parse_number(std::string_view input) {
  if (input.empty()) {
    return std::nullopt;
  }
  unsigned radix = 10;
  // "0x" alone leaves no digits and gives 0; a lone "0" is too short for either prefix and is read
  // as decimal.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  constexpr std::uint64_t limit = std::uint64_t{1} << 32;
  std::uint64_t value = 0;
  for (const char c : input) {
    const int digit = digit_value(c, radix);
    if (digit < 0) {
      return std::nullopt;
    }
    // value is at most 2^32 before each step, so value * 16 + 15 still fits in 64 bits.
    value = std::min(value * radix + static_cast<unsigned>(digit), limit);
  }
  return value;
}

// Returns at least one part, even for "", so callers may use back().
std::vector<std::string_view> split_on_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t dot; (dot = input.find('.', start)) != std::string_view::npos; start = dot + 1) {
    parts.push_back(input.substr(start, dot - start));
  }
  parts.push_back(input.substr(start));
  return parts;
}

} // namespace

bool ends_in_a_number(std::string_view domain) {
  std::vector<std::string_view> parts = split_on_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) {
      return false;
    }
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  // All digits suffice even when the number is malformed, so "a.09" goes to parse_ipv4 and is
  // refused instead of being kept as a domain.
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) {
    return true;
  }
  return parse_number(last).has_value();
}

std::expected<Ipv4Address, ParseError> parse_ipv4(std::string_view input) {
  std::vector<std::string_view> parts = split_on_dots(input);
  if (parts.back().empty() && parts.size() > 1) {
    parts.pop_back();
  }
  if (parts.size() > 4) {
    return std::unexpected(ParseError::invalid_ipv4_address);
  }
  std::vector<std::uint64_t> numbers;
  for (const std::string_view part : parts) {
    const auto number = parse_number(part);
    if (!number) {
      return std::unexpected(ParseError::invalid_ipv4_address);
    }
    numbers.push_back(*number);
  }
  // Every part but the last is one byte; the last fills the bytes left.
  const std::size_t leading = numbers.size() - 1;
  std::uint64_t address = numbers.back();
  // In "1.16777216" one part leads, so the limit is 2^24 and the last part is refused. At most
  // three parts can lead, which keeps the shift between 8 and 32.
  if (address >= (std::uint64_t{1} << (8 * (4 - leading)))) {
    return std::unexpected(ParseError::invalid_ipv4_address);
  }
  for (std::size_t i = 0; i < leading; ++i) {
    if (numbers[i] > 255) {
      return std::unexpected(ParseError::invalid_ipv4_address);
    }
    address += numbers[i] << (8 * (3 - i));
  }
  return Ipv4Address{static_cast<std::uint32_t>(address)};
}

std::string serialize(Ipv4Address address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address.value >> shift) & 0xFF);
    if (shift > 0) {
      out += '.';
    }
  }
  return out;
}

} // namespace url
