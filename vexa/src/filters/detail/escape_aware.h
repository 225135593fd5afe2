// The escape-aware mode of `replace`, `indent` and `join`: under autoescape,
// a safe string among the texts makes the filter escape the normal ones
// itself and return a safe string, so that nothing is escaped twice.
#pragma once

#include "vexa/src/vm/state.h"

#include <expected>
#include <string>

namespace vexa::filters::detail {

inline bool is_safe_string(const Value &value) {
  return value.is(ValueKind::String) && value.string_kind() == StringKind::Safe;
}

/// The text of a string value as the mode needs it: escaped by the render's
/// escape function unless the string is safe or `escaping` is off.
inline std::expected<std::string, Error> mode_text(const Value &value, const VmState &state,
                                                   bool escaping) {
  return escape_value_text(value, state.escape_fn, escaping);
}

/// The texts of a string value and a string argument in the mode that
/// their marks and the render's autoescape select.
struct ModeTexts {
  std::string input;
  std::string argument;
  bool escaping;
};
inline std::expected<ModeTexts, Error> mode_texts(const Value &input, const Value &argument,
                                                  const VmState &state) {
  const bool escaping = state.autoescape && (is_safe_string(input) || is_safe_string(argument));
  auto input_text = mode_text(input, state, escaping);
  if (!input_text)
    return std::unexpected(std::move(input_text).error());
  auto argument_text = mode_text(argument, state, escaping);
  if (!argument_text)
    return std::unexpected(std::move(argument_text).error());
  return ModeTexts{std::move(*input_text), std::move(*argument_text), escaping};
}

/// The mark of a result made in the mode.
inline StringKind mode_kind(bool escaping) {
  return escaping ? StringKind::Safe : StringKind::Normal;
}

} // namespace vexa::filters::detail
