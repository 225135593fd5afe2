// Splits TeX source into tokens, the way TeX's reader sees it: control
// sequences, characters, group braces and the other special characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

#include "lib/texmath/texmath.h"

namespace texmath::detail {

enum class TokenKind : std::uint8_t {
  command,     ///< \name or \c; `name` holds the name without the backslash
  character,   ///< any other character; `ch` holds it
  space,       ///< a run of white space (kept for text mode)
  begin_group, ///< {
  end_group,   ///< }
  superscript, ///< ^
  subscript,   ///< _
  align_tab,   ///< &
  math_shift,  ///< $
  end,         ///< the end of the source; always the last token
};

struct Token {
  TokenKind kind = TokenKind::end;
  char32_t ch = 0;
  std::size_t offset = 0;
  std::string_view name;
};

/// Tokenizes a whole formula. Comments (% to the end of the line) are
/// dropped, and the white space after a control word is skipped as TeX does.
/// Fails on malformed UTF-8, on control characters and non-characters that
/// XML cannot carry, on a macro parameter (#) and on a lone trailing backslash.
std::expected<std::vector<Token>, ParseError> tokenize(std::string_view tex);

} // namespace texmath::detail
