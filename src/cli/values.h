// The typed values of command-line options and their parsers.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace zarvo::cli {

// An IPv4 or IPv6 address, as given to --host.
struct IpAddress {
  enum class Family { V4, V6 };
  Family family = Family::V4;
  std::array<std::uint8_t, 16> bytes{}; // the first 4 for IPv4

  // The standard textual form (127.0.0.1, ::1).
  std::string to_string() const;
  friend bool operator==(const IpAddress &, const IpAddress &) = default;
};

// A switch's presence, a path, a port or an address.
using OptionValue = std::variant<bool, std::filesystem::path, std::uint16_t, IpAddress>;

// The value parser of `serve --port`: an optional "+", then ASCII digits
// only, at most 65535 and at least 1024. Errors: the invalid-UTF-8 error,
// "cannot parse integer from empty string", "invalid digit found in string",
// "number too large to fit in target type", "port must be between 1024 and
// 65535".
std::expected<std::uint16_t, std::string> parse_port_argument(std::string_view raw);

// The standard textual form of an IPv4 or IPv6 address; host names are
// refused with "invalid IP address syntax".
std::expected<IpAddress, std::string> parse_host_argument(std::string_view raw);

// Any non-empty path, neither checked nor made absolute.
std::expected<std::filesystem::path, std::string> parse_root_argument(std::string_view raw);

// The error of an argument that is not valid UTF-8 where text is required.
inline constexpr std::string_view invalid_utf8_error =
    "invalid UTF-8 was detected in one or more arguments";

} // namespace zarvo::cli
