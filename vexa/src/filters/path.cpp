/*
 * Follows a dotted path through nested arrays and maps one segment at a time and returns a pointer
 * into the given value, so the result must not outlive that value.
 */
#include "vexa/src/filters/path.h"

#include "vexa/include/value/map.h"

#include <charconv>

namespace vexa {
namespace {

std::optional<std::uint64_t> index_segment(std::string_view segment) {
  if (segment.starts_with('+'))
    segment.remove_prefix(1);
  // After one "+" is dropped, "+", "++1" and "+-1" are no numbers; they are looked up as map keys,
  // and so is "-1".
  if (segment.empty() || segment.front() == '+' || segment.front() == '-')
    return std::nullopt;
  std::uint64_t index = 0;
  const auto result = std::from_chars(segment.data(), segment.data() + segment.size(), index);
  // The whole segment must be used up and must fit 64 bits: "1a" stops early and
  // 18446744073709551616 is out of range, so both count as map keys.
  if (result.ec != std::errc{} || result.ptr != segment.data() + segment.size())
    return std::nullopt;
  return index;
}

const Value *step(const Value &current, std::string_view segment) {
  // A numeric segment has no fallback: on a map it gives null even if the map has a key spelled
  // that way.
  if (const auto index = index_segment(segment)) {
    if (!current.is(ValueKind::Array) || *index >= current.as_array().size())
      return nullptr;
    return &current.as_array()[*index];
  }
  if (!current.is(ValueKind::Map))
    return nullptr;
  return current.as_map().find(segment);
}

} // namespace

const Value *get_value_at_path(const Value &value, std::string_view path) {
  if (value.is(ValueKind::Undefined))
    return nullptr;
  // Applies to the starting value alone. A none met further down is neither array nor map, so the
  // next step gives null.
  if (value.is(ValueKind::None))
    return &value;
  const Value *current = &value;
  for (std::size_t start = 0;;) {
    const std::size_t dot = path.find('.', start);
    // In the last segment `dot` is npos; the length is then larger than what is left, and substr
    // cuts it at the end of the path.
    current = step(*current, path.substr(start, dot - start));
    if (current == nullptr || dot == std::string_view::npos)
      return current;
    start = dot + 1;
  }
}

} // namespace vexa
