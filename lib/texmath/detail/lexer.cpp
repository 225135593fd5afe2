#include "lib/texmath/detail/lexer.h"

#include "lib/texmath/detail/concat.h"

#include "lib/ascii/ascii.h"
#include "lib/utf8/utf8.h"

namespace texmath::detail {
namespace {

bool is_space(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Characters that cannot appear in XML text (beyond tab and line ends), and
// the C1 controls, which no formula has a use for.
bool is_forbidden(char32_t c) {
  return (c < 0x20 && !is_space(c)) || (c >= 0x7F && c <= 0x9F) || c == 0xFFFE || c == 0xFFFF;
}

// "U+0007": the usual name of a code point.
std::string code_point_name(char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const int digits = c > 0xFFFFF ? 6 : c > 0xFFFF ? 5 : 4;
  std::string name = "U+";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    name += kHex[(c >> shift) & 0xF];
  return name;
}

class Lexer {
public:
  // A formula has at most one token per byte, and the end token.
  explicit Lexer(std::string_view tex) : tex_(tex) { tokens_.reserve(tex.size() + 1); }

  std::expected<std::vector<Token>, ParseError> run() {
    while (pos_ < tex_.size()) {
      const std::size_t start = pos_;
      auto c = next_char();
      if (!c)
        return std::unexpected(c.error());
      if (auto done = handle(*c, start); !done)
        return std::unexpected(done.error());
    }
    tokens_.push_back({TokenKind::end, 0, tex_.size(), {}});
    return std::move(tokens_);
  }

private:
  std::expected<char32_t, ParseError> next_char() {
    const std::size_t start = pos_;
    const utf8::Decoded d = utf8::decode(tex_, pos_);
    if (!d.valid)
      return std::unexpected(ParseError{start, "invalid UTF-8"});
    pos_ += d.length;
    if (is_forbidden(d.scalar))
      return std::unexpected(
          ParseError{start, concat("character ", code_point_name(d.scalar), " is not allowed")});
    return d.scalar;
  }

  std::expected<void, ParseError> handle(char32_t c, std::size_t start) {
    switch (c) {
    case '\\':
      return command(start);
    case '%':
      return skip_comment();
    case '#':
      return std::unexpected(ParseError{start, "macro parameter # is not supported"});
    case '{':
      return push(TokenKind::begin_group, start);
    case '}':
      return push(TokenKind::end_group, start);
    case '^':
      return push(TokenKind::superscript, start);
    case '_':
      return push(TokenKind::subscript, start);
    case '&':
      return push(TokenKind::align_tab, start);
    case '$':
      return push(TokenKind::math_shift, start);
    default:
      break;
    }
    if (is_space(c)) {
      skip_spaces();
      return push(TokenKind::space, start);
    }
    tokens_.push_back({TokenKind::character, c, start, {}});
    return {};
  }

  std::expected<void, ParseError> push(TokenKind kind, std::size_t start) {
    tokens_.push_back({kind, 0, start, {}});
    return {};
  }

  // A control word (\ and letters) or a control symbol (\ and one character).
  std::expected<void, ParseError> command(std::size_t start) {
    if (pos_ == tex_.size())
      return std::unexpected(ParseError{start, "a command name is missing after \\"});
    const std::size_t name_start = pos_;
    if (!ascii::is_letter(tex_[pos_])) {
      auto c = next_char();
      if (!c)
        return std::unexpected(c.error());
      // A backslash before white space is a control space, whatever the space was.
      const auto name =
          is_space(*c) ? std::string_view(" ") : tex_.substr(name_start, pos_ - name_start);
      tokens_.push_back({TokenKind::command, 0, start, name});
      return {};
    }
    while (pos_ < tex_.size() && ascii::is_letter(tex_[pos_]))
      ++pos_;
    tokens_.push_back({TokenKind::command, 0, start, tex_.substr(name_start, pos_ - name_start)});
    skip_spaces();
    return {};
  }

  void skip_spaces() {
    while (pos_ < tex_.size() && is_space(static_cast<unsigned char>(tex_[pos_])))
      ++pos_;
  }

  // The source is echoed in the annotation, so a comment must be as clean
  // as the rest.
  std::expected<void, ParseError> skip_comment() {
    while (pos_ < tex_.size() && tex_[pos_] != '\n' && tex_[pos_] != '\r')
      if (auto c = next_char(); !c)
        return std::unexpected(c.error());
    return {};
  }

  std::string_view tex_;
  std::size_t pos_ = 0;
  std::vector<Token> tokens_;
};

} // namespace

std::expected<std::vector<Token>, ParseError> tokenize(std::string_view tex) {
  return Lexer(tex).run();
}

} // namespace texmath::detail
