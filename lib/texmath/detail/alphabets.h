// The math alphabets of the font commands.
#pragma once

#include <cstdint>

namespace texmath::detail {

/// The math alphabets of the font commands (\mathbb ...).
enum class Font : std::uint8_t {
  normal,
  upright,
  italic,
  bold,
  bold_italic,
  double_struck,
  script,
  fraktur,
  sans_serif,
  monospace,
};

/// A Latin letter, digit or Greek letter in a font's Unicode mathematical
/// alphanumeric form; the character itself where the font has no such form.
char32_t styled_letter(Font font, char32_t latin);
char32_t styled_digit(Font font, char32_t digit);
char32_t styled_greek(Font font, char32_t greek);

} // namespace texmath::detail
