/*
 * Answers the prefix, suffix and containment tests. The first two get both operands as checked
 * views from one helper and differ just in the final comparison. Containment reads the raw
 * pattern, since its accepted type depends on whether the value is a string, an array or a map.
 */
#include "vexa/include/value/map.h"
#include "vexa/src/predicates/argument_predicates.h"
#include "vexa/src/value/compare.h"

namespace vexa::predicates {
namespace {

// The tested text and the required `pat`, in that order of checks.
std::expected<std::pair<std::string_view, std::string_view>, Error>
text_and_pattern(const Value &value, const Kwargs &kwargs) {
  // The value is checked first, so when both operands are wrong the error is about the value.
  auto text = expect_str(value);
  if (!text)
    return std::unexpected(std::move(text).error());
  auto pattern = required(get_str_kwarg(kwargs, "pat"), "pat");
  if (!pattern)
    return std::unexpected(std::move(pattern).error());
  return std::pair{*text, *pattern};
}

} // namespace

Answer is_starting_with(const Value &value, Kwargs kwargs, const VmState &) {
  auto parts = text_and_pattern(value, kwargs);
  if (!parts)
    return std::unexpected(std::move(parts).error());
  return parts->first.starts_with(parts->second);
}

Answer is_ending_with(const Value &value, Kwargs kwargs, const VmState &) {
  auto parts = text_and_pattern(value, kwargs);
  if (!parts)
    return std::unexpected(std::move(parts).error());
  return parts->first.ends_with(parts->second);
}

Answer is_containing(const Value &value, Kwargs kwargs, const VmState &) {
  const Value *pattern = kwargs.find("pat");
  if (pattern == nullptr)
    return std::unexpected(missing_argument("pat"));
  // A string demands a string pattern, whereas arrays and maps take other kinds and answer false
  // when nothing matches.
  switch (value.kind()) {
  case ValueKind::String: {
    auto needle = expect_str(*pattern);
    if (!needle)
      return std::unexpected(std::move(needle).error());
    return contains_text(*needle, value.as_string());
  }
  case ValueKind::Array:
    for (const Value &element : value.as_array())
      if (values_equal(element, *pattern))
        return true;
    return false;
  case ValueKind::Map: {
    // A value that cannot serve as a key gives false, not an error: `{'a': 1} is
    // containing(pat=1.5)`.
    auto key = value_to_key(*pattern);
    return key && value.as_map().find(*key) != nullptr;
  }
  default:
    return std::unexpected(make_msg_error("Value `" + display_value(value) +
                                          "` is not a container; cannot check for containment"));
  }
}

} // namespace vexa::predicates
