/*
 * Reads fields, items and slices out of values. Indexes and slice bounds are widened to 128-bit
 * integers, turned into positions from 0, and then used to copy elements or characters. Strings
 * first go through string_chars, whose byte offsets let the same position arithmetic serve strings
 * and arrays. An absent item is undefined and not an error, while an index of the wrong kind is an
 * error for strings, arrays and maps.
 */
#include "vexa/src/vm/indexing.h"

#include "lib/utf8/utf8.h"
#include "vexa/include/value/arguments.h"
#include "vexa/include/value/map.h"

#include <algorithm>
#include <limits>

namespace vexa {
namespace {

using i128 = __int128;

// Pins an overflowing sum to the end it passed. With at 1 and the largest step, the sum becomes
// the maximum, which lies beyond every stop and so ends the loop in slice_positions.
i128 saturating_add(i128 a, i128 b) {
  i128 out;
  if (__builtin_add_overflow(a, b, &out))
    return b > 0 ? std::numeric_limits<i128>::max() : std::numeric_limits<i128>::min();
  return out;
}

// The positions a slice takes from a sequence of `count` elements.
std::vector<std::size_t> slice_positions(std::size_t count, std::optional<i128> start,
                                         std::optional<i128> end, i128 step) {
  const i128 n = static_cast<i128>(count);
  // Going backwards, the bounds run from -1 to n - 1, since the stop is exclusive and -1 is the
  // place before the first element. Four elements with step -1 and no bounds start at 3, stop at
  // -1 and give 3, 2, 1, 0.
  const i128 lower = step > 0 ? 0 : -1;
  const i128 upper = step > 0 ? n : n - 1;
  auto bound = [&](std::optional<i128> given, i128 fallback) {
    // The fallback skips the step for negative numbers: a given end of -1 means n - 1, but the
    // fallback -1 has to stay -1.
    if (!given)
      return fallback;
    const i128 at = *given < 0 ? *given + n : *given;
    return std::clamp(at, lower, upper);
  };
  std::vector<std::size_t> positions;
  const i128 stop = bound(end, step > 0 ? n : -1);
  for (i128 at = bound(start, step > 0 ? 0 : n - 1); step > 0 ? at < stop : at > stop;
       at = saturating_add(at, step))
    positions.push_back(static_cast<std::size_t>(at));
  return positions;
}

Value string_slice(const Value &base, const std::vector<std::size_t> &chars,
                   const std::vector<std::size_t> &positions) {
  const std::string_view text = base.as_string();
  std::string out;
  // The offset after the last character is the text's length, so chars[at + 1] exists for the last
  // position too.
  for (std::size_t at : positions)
    out.append(text.substr(chars[at], chars[at + 1] - chars[at]));
  return Value::from_string(out, base.string_kind());
}

} // namespace

const Value *get_field(const Value &value, std::string_view name) {
  if (!value.is(ValueKind::Map))
    return nullptr;
  return value.as_map().find(name);
}

std::vector<std::size_t> string_chars(std::string_view text) {
  std::vector<std::size_t> offsets;
  offsets.reserve(text.size() + 1);
  for (std::size_t pos = 0; pos < text.size(); pos += utf8::decode(text, pos).length)
    offsets.push_back(pos);
  offsets.push_back(text.size());
  return offsets;
}

std::expected<std::optional<std::size_t>, Error>
index_from_value(const Value &index, std::size_t length, std::string_view word) {
  const std::optional<i128> integer = integer_as_i128(index);
  // An unsigned value too large for the signed type is still an integer, just outside any
  // sequence, so it gives nothing instead of the error for a wrong kind.
  if (!integer && index.is(ValueKind::U128))
    return std::nullopt;
  if (!integer)
    return std::unexpected(make_msg_error(std::string(word) + " index must be an integer, got `" +
                                          std::string(kind_name(index)) + "`."));
  const i128 n = static_cast<i128>(length);
  // For a length of 3, -1 becomes 2 and -3 becomes 0, while -4 becomes -1 and is outside.
  const i128 at = *integer < 0 ? *integer + n : *integer;
  if (at < 0 || at >= n)
    return std::nullopt;
  return static_cast<std::size_t>(at);
}

std::expected<Value, Error> get_item(const Value &base, const Value &index) {
  switch (base.kind()) {
  case ValueKind::String: {
    const std::vector<std::size_t> chars = string_chars(base.as_string());
    // One less than the offsets, because the last offset is the end of the text and not a
    // character.
    auto at = index_from_value(index, chars.size() - 1, "String");
    if (!at)
      return std::unexpected(std::move(at).error());
    if (!*at)
      return Value();
    return string_slice(base, chars, {**at});
  }
  case ValueKind::Array: {
    auto at = index_from_value(index, base.as_array().size(), "Array");
    if (!at)
      return std::unexpected(std::move(at).error());
    return *at ? base.as_array()[**at] : Value();
  }
  case ValueKind::Map: {
    auto key = value_to_key(index);
    if (!key)
      return std::unexpected(make_msg_error("Map keys must be strings, integers, or bools, got `" +
                                            std::string(kind_name(index)) + "`."));
    const Value *found = base.as_map().find(*key);
    return found ? *found : Value();
  }
  default:
    return Value();
  }
}

std::expected<Value, Error> slice_value(const Value &base, std::optional<__int128> start,
                                        std::optional<__int128> end, std::optional<__int128> step) {
  // A step of 0 would leave the position where it is and the loop in slice_positions could run
  // forever. The check comes before the kind check, so this error wins for every base.
  if (step && *step == 0)
    return std::unexpected(make_msg_error("Slicing step cannot be 0"));
  if (base.is(ValueKind::String)) {
    const std::vector<std::size_t> chars = string_chars(base.as_string());
    return string_slice(base, chars,
                        slice_positions(chars.size() - 1, start, end, step.value_or(1)));
  }
  if (!base.is(ValueKind::Array))
    return std::unexpected(
        make_msg_error("Slicing can only be used on arrays or strings, not on `" +
                       std::string(kind_name(base)) + "`."));
  const auto items = base.as_array();
  std::vector<Value> taken;
  for (std::size_t at : slice_positions(items.size(), start, end, step.value_or(1)))
    taken.push_back(items[at]);
  return Value::from_array(std::move(taken));
}

} // namespace vexa
