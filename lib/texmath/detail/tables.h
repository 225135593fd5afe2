// The command tables of the converter: symbols, Greek letters, accents,
// delimiters, built-in commands and environments. Each table lives in its
// own source file; lookups give null for an unknown name.
#pragma once

#include <cstdint>
#include <string_view>

#include "lib/texmath/node.h"

namespace texmath::detail {

/// How a symbol behaves in a formula, which decides the element it becomes.
enum class SymbolClass : std::uint8_t {
  ordinary,        ///< mi: \infty, \partial
  binary,          ///< mo: \pm, \cup
  relation,        ///< mo: \leq, \to
  open,            ///< mo, not stretchy: \langle
  close,           ///< mo, not stretchy: \rangle
  fence,           ///< mo, not stretchy, either side: \vert
  punctuation,     ///< mo: \ldots, \colon
  large,           ///< large mo, limits in display style: \sum
  integral,        ///< large mo, scripts beside: \int
  function,        ///< upright mi name, scripts beside: \sin
  function_limits, ///< upright mi name, limits in display style: \lim
};

struct Symbol {
  std::string_view name;
  std::string_view text;
  SymbolClass symbol_class;
};

/// A symbol command of any class (symbols.cpp, relations.cpp, arrows.cpp,
/// large_operators.cpp, delimiters.cpp, searched in that order).
const Symbol *find_symbol(std::string_view name);
const Symbol *find_ordinary_or_binary(std::string_view name);
const Symbol *find_relation(std::string_view name);
const Symbol *find_arrow(std::string_view name);
const Symbol *find_large_operator(std::string_view name);

/// A delimiter command usable after \left, \right, \middle and \big.
const Symbol *find_delimiter(std::string_view name);
/// A delimiter character: ( ) [ ] | / < > and "." (no delimiter, empty text).
const Symbol *find_delimiter_char(char32_t c);

/// The negated form of a relation for \not (= gives ≠), or empty when the
/// relation has no precomposed negation.
std::string_view negated_relation(std::string_view text);

struct GreekLetter {
  std::string_view name;
  char32_t letter;
  bool upright; ///< capitals are upright in TeX; \varGamma and lower case are italic
};

const GreekLetter *find_greek(std::string_view name);

struct Accent {
  std::string_view name;
  std::string_view mark;
  bool under = false;
  bool stretchy = false;
  bool brace = false; ///< \overbrace, \underbrace: not an accent; scripts go above or below
};

const Accent *find_accent(std::string_view name);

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

enum class CommandKind : std::uint8_t {
  fraction, ///< variant: FractionStyle
  binomial, ///< variant: FractionStyle
  sqrt,
  text, ///< variant: TextStyle
  operator_name,
  font,         ///< variant: Font
  font_switch,  ///< variant: Font
  style_switch, ///< variant: 0 display, 1 text, 2 script, 3 scriptscript
  left,
  right,
  middle,
  big, ///< variant: Form; text: the height
  begin,
  end,
  space,      ///< text: the width
  text_space, ///< a control space or ~: a no-break space in text
  hspace,     ///< a braced dimension
  kern,       ///< a dimension written directly after the command
  negation,
  phantom,
  overset,          ///< variant: 0 over, 1 under
  extensible_arrow, ///< text: the arrow
  substack,
  pmod,
  bmod,
  limits, ///< variant: Limits
  hline,
  line_break,
};

enum class FractionStyle : std::uint8_t { inherit, display, text };

struct Command {
  std::string_view name;
  CommandKind kind;
  std::uint8_t variant = 0;
  std::string_view text = {};
};

const Command *find_command(std::string_view name);

struct Environment {
  std::string_view name;
  TableLayout layout;
  std::string_view open;  ///< delimiter before the table, empty for none
  std::string_view close; ///< delimiter after the table, empty for none
  bool display = false;   ///< cells in display style
  bool small = false;     ///< cells in script size (smallmatrix)
};

const Environment *find_environment(std::string_view name);

} // namespace texmath::detail
