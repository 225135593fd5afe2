#include "src/server/detail/decimal.h"

#include <charconv>

namespace zarvo::server::detail {

std::optional<std::uint64_t> parse_u64_decimal(std::string_view text) {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
  }
  // from_chars would accept a "-" of its own; only digits may follow.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

} // namespace zarvo::server::detail
