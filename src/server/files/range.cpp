/*
 * Turns a Range header into inclusive byte positions within a file of known length. parse_range
 * rules out what is not a single "bytes=" range, splits the rest at its first dash and hands it to
 * one of three helpers, by which side of the dash is empty.
 */
#include "src/server/files/range.h"

#include "src/server/detail/decimal.h"
#include "src/server/response.h"

#include <algorithm>

namespace zarvo::server {
namespace {

std::string_view trim(std::string_view text) {
  const auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
  };
  while (!text.empty() && space(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && space(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// bytes=-N: the last N bytes.
RangeRequest suffix_range(std::string_view count, std::uint64_t length) {
  const auto n = detail::parse_u64_decimal(count);
  if (!n || length == 0 || *n == 0) {
    return Unsatisfiable{};
  }
  // For a length of 10, "-3" gives 7 to 9, and "-20" is capped at the length and gives 0 to 9.
  return ByteRange{length - std::min(*n, length), length - 1};
}

// bytes=S-: from S to the end.
RangeRequest open_range(std::string_view start, std::uint64_t length) {
  const auto s = detail::parse_u64_decimal(start);
  // With a length of 0 every start is refused here, so the subtraction below cannot wrap around.
  if (!s || *s >= length) {
    return Unsatisfiable{};
  }
  return ByteRange{*s, length - 1};
}

// bytes=S-E.
RangeRequest closed_range(std::string_view start, std::string_view end, std::uint64_t length) {
  const auto s = detail::parse_u64_decimal(start);
  const auto e = detail::parse_u64_decimal(end);
  if (!s || !e) {
    return WholeFile{};
  }
  // This check must come before length - 1 is computed, as it also catches the empty file. An end
  // past the last byte is no error and is cut back to it.
  if (*s >= length || *s > *e) {
    return Unsatisfiable{};
  }
  return ByteRange{*s, std::min(*e, length - 1)};
}

} // namespace

RangeRequest parse_range(std::optional<std::string_view> header, std::uint64_t length) {
  constexpr std::string_view unit = "bytes=";
  if (!header || !is_header_value(*header) || !header->starts_with(unit)) {
    return WholeFile{};
  }
  const std::string_view rest = header->substr(unit.size());
  // Splitting at the first dash leaves "-3" as the end of "1--3", which does not parse, so the
  // whole file is meant.
  const std::size_t dash = rest.find('-');
  if (rest.find(',') != std::string_view::npos || dash == std::string_view::npos) {
    return WholeFile{};
  }
  const std::string_view start = trim(rest.substr(0, dash));
  const std::string_view end = trim(rest.substr(dash + 1));
  if (start.empty()) {
    return end.empty() ? RangeRequest(WholeFile{}) : suffix_range(end, length);
  }
  return end.empty() ? open_range(start, length) : closed_range(start, end, length);
}

} // namespace zarvo::server
