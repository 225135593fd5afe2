/*
 * Builds the node for a single character or symbol command. character_node narrows a code point
 * down step by step, from ASCII letters and digits through other ASCII and Greek to the operator
 * ranges, and falls back to an identifier. symbol_node switches on the class that the symbol
 * carries instead.
 */
#include "lib/texmath/detail/atoms.h"

#include "lib/ascii/ascii.h"
#include "lib/utf8/utf8.h"

namespace texmath::detail {
namespace {

// 0x3A2 is excluded because Unicode assigns no letter there, between capital rho and capital
// sigma.
bool is_greek(char32_t c) {
  return (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x3B1 && c <= 0x3C9) || c == 0x3D1 ||
         c == 0x3D5 || c == 0x3D6 || c == 0x3F0 || c == 0x3F1 || c == 0x3F5;
}

// Symbols that read as variables or constants even though they sit among
// the mathematical operators of Unicode.
bool is_ordinary_symbol(char32_t c) {
  switch (c) {
  case 0x2200: // for all
  case 0x2202: // partial
  case 0x2203: // exists
  case 0x2204:
  case 0x2205: // empty set
  case 0x2207: // nabla
  case 0x221E: // infinity
  case 0x2032: // primes
  case 0x2033:
  case 0x2034:
    return true;
  default:
    return false;
  }
}

// The ranges are broad and take in symbols such as infinity (0x221E), so character_node also asks
// is_ordinary_symbol before it makes an operator.
bool is_operator_char(char32_t c) {
  return c == 0xAC || c == 0xB1 || c == 0xB7 || c == 0xD7 || c == 0xF7 || c == 0x2016 ||
         (c >= 0x2190 && c <= 0x22FF) || (c >= 0x2308 && c <= 0x230B) ||
         (c >= 0x27C0 && c <= 0x27FF) || (c >= 0x2900 && c <= 0x2AFF);
}

Node ascii_node(char32_t c) {
  switch (c) {
  case '(':
  case ')':
  case '[':
  case ']':
  case '|':
    // Typed brackets get the same fixed stretch that symbol_node gives to open, close and fence
    // symbols.
    return Node{Operator{utf8::encode(c), Form::automatic, Stretch::fixed}};
  case '-':
    // The keyboard characters '-', '*' and '\'' are replaced by their mathematical counterparts,
    // here the minus sign U+2212.
    return Node{Operator{"\u2212"}};
  case '*':
    return Node{Operator{"\u2217"}};
  case '\'':
    return Node{Operator{"\u2032"}};
  case '~':
    return Node{Text{"\u00A0"}};
  case '.':
  case '/': // an ordinary symbol in TeX: no space around it
  case '"':
  case '@':
  case '`':
    return Node{Identifier{utf8::encode(c)}};
  default:
    return Node{Operator{utf8::encode(c)}};
  }
}

} // namespace

Node greek_node(char32_t letter, bool upright, Font font) {
  const char32_t styled = styled_greek(font, letter);
  const bool keeps_letter = styled == letter;
  // The flag is set only if the letter kept its code point. Bold turns 0x3B1 into 0x1D6C2, which
  // carries its own style; Font::upright leaves it at 0x3B1, so the flag has to say it.
  return Node{Identifier{utf8::encode(styled), keeps_letter && (upright || font == Font::upright)}};
}

Node character_node(char32_t c, Font font) {
  if (ascii::is_letter(c)) {
    if (font == Font::upright)
      return Node{Identifier{utf8::encode(c), true}};
    return Node{Identifier{utf8::encode(styled_letter(font, c))}};
  }
  if (ascii::is_digit(c))
    return Node{Number{utf8::encode(styled_digit(font, c))}};
  if (c < 0x80)
    return ascii_node(c);
  // Capitals end at 0x3A9, so they are passed as upright and small letters are not.
  if (is_greek(c))
    return greek_node(c, c <= 0x3A9, font);
  if (is_operator_char(c) && !is_ordinary_symbol(c))
    return Node{Operator{utf8::encode(c)}};
  return Node{Identifier{utf8::encode(c)}};
}

Node symbol_node(const Symbol &symbol) {
  const std::string text(symbol.text);
  switch (symbol.symbol_class) {
  case SymbolClass::ordinary:
    return Node{Identifier{text}};
  case SymbolClass::open:
  case SymbolClass::close:
  case SymbolClass::fence:
    return Node{Operator{text, Form::automatic, Stretch::fixed}};
  case SymbolClass::large:
  case SymbolClass::integral: {
    // Both classes are marked large and differ only in their limits: display for large, beside for
    // integral.
    Operator op{text};
    op.large = true;
    op.limits = symbol.symbol_class == SymbolClass::large ? Limits::display : Limits::beside;
    return Node{std::move(op)};
  }
  case SymbolClass::function:
    return Node{Identifier{text, false, true, Limits::beside}};
  case SymbolClass::function_limits:
    return Node{Identifier{text, false, true, Limits::display}};
  default:
    return Node{Operator{text}};
  }
}

} // namespace texmath::detail
