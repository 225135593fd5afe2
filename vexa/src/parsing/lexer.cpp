/*
 * Cuts a template into tokens on demand, with a stack of modes deciding how the next bytes are
 * read. The stack starts with Content; an opening delimiter pushes Variable or Tag and the closer
 * pops it, so it is never more than two deep. In Content, text, comments and raw blocks come out
 * as whole tokens, while inside a tag the closer is tried first, then operators, strings, numbers
 * and names. Scanners look ahead in the source and then move pos_ through advance, which keeps
 * line and column in step. An error sets finished_, which ends the stream.
 */
#include "vexa/src/parsing/lexer.h"

#include "lib/ascii/ascii.h"
#include "lib/utf8/white_space.h"

#include <charconv>
#include <cstring>

namespace vexa {
namespace {

bool is_ascii_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
bool is_ident_start(char c) {
  return ascii::is_letter(c) || c == '_';
}
bool is_ident_char(char c) {
  return is_ident_start(c) || ascii::is_digit(c);
}

struct Operator {
  std::string_view text;
  TokenKind kind;
};

// Tried before the single characters, so that `<=` is one token and not Lt followed by Assign. No
// entry is a prefix of another, so their order does not matter.
constexpr Operator long_operators[] = {
    {"...", TokenKind::Spread},
    {"!=", TokenKind::Ne},
    {"**", TokenKind::Power},
    {"//", TokenKind::FloorDiv},
    {"</", TokenKind::ClosingTagStart},
    {"<=", TokenKind::Lte},
    {"==", TokenKind::Eq},
    {">=", TokenKind::Gte},
    {"?.", TokenKind::QuestionMarkDot},
    {"?[", TokenKind::QuestionMarkLeftBracket},
};

// A lone `?` has no entry, so it ends up in lex_identifier and is reported as an unexpected
// character.
std::optional<TokenKind> single_char_operator(char c) {
  switch (c) {
  case '!':
    return TokenKind::Bang;
  case '%':
    return TokenKind::Mod;
  case '(':
    return TokenKind::LeftParen;
  case ')':
    return TokenKind::RightParen;
  case '*':
    return TokenKind::Mul;
  case '+':
    return TokenKind::Plus;
  case ',':
    return TokenKind::Comma;
  case '-':
    return TokenKind::Minus;
  case '.':
    return TokenKind::Dot;
  case '/':
    return TokenKind::Div;
  case ':':
    return TokenKind::Colon;
  case '<':
    return TokenKind::Lt;
  case '=':
    return TokenKind::Assign;
  case '>':
    return TokenKind::Gt;
  case '@':
    return TokenKind::At;
  case '[':
    return TokenKind::LeftBracket;
  case ']':
    return TokenKind::RightBracket;
  case '{':
    return TokenKind::LeftBrace;
  case '|':
    return TokenKind::Pipe;
  case '}':
    return TokenKind::RightBrace;
  case '~':
    return TokenKind::Tilde;
  default:
    return std::nullopt;
  }
}

// Reads digits with one point as the nearest double: past the range it is
// infinity, below it the (sub)normal nearest value or zero.
double read_float(std::string_view text) {
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars leaves value at 0 both for too large and too small numbers, so an out-of-range
  // result needs a second reading.
  if (result.ec != std::errc::result_out_of_range)
    return value;
  long double wide = 0;
  std::from_chars(text.data(), text.data() + text.size(), wide);
  return static_cast<double>(wide);
}

} // namespace

Lexer::Lexer(std::string_view source, Delimiters delimiters)
    : source_(source), delimiters_(std::move(delimiters)) {}

// The length test also rules out an empty delimiter, which starts_with would match at every
// position.
bool Lexer::at(std::string_view delimiter) const {
  return delimiter.size() == 2 && rest().starts_with(delimiter);
}

void Lexer::advance(std::size_t bytes) {
  const std::size_t end = pos_.offset + bytes;
  // UTF-8 continuation bytes (binary 10xxxxxx) add no column, so col counts code points: the two
  // bytes of "é" move it by one. Every byte is read, so callers must not pass more than the source
  // has left.
  for (std::size_t i = pos_.offset; i < end; ++i) {
    const auto c = static_cast<unsigned char>(source_[i]);
    if (c == '\n') {
      ++pos_.line;
      pos_.col = 0;
    } else if ((c & 0xC0) != 0x80) {
      ++pos_.col;
    }
  }
  pos_.offset = static_cast<std::uint32_t>(end);
}

bool Lexer::take_dash() {
  if (!rest().starts_with('-'))
    return false;
  advance(1);
  return true;
}

Span Lexer::span_from(const Position &start) const {
  return Span{start.offset, pos_.offset, start.line, start.col, pos_.line, pos_.col};
}

// The span ends at the current position, so the token's bytes must be consumed before this is
// called.
Token Lexer::make(TokenKind kind, const Position &start) const {
  Token token;
  token.kind = kind;
  token.span = span_from(start);
  return token;
}

LexItem Lexer::fail(std::string message, Span span) {
  finished_ = true;
  return std::unexpected(make_syntax_error(std::move(message), span));
}

LexItem Lexer::next() {
  if (finished_ || pos_.offset >= source_.size())
    return std::nullopt;
  // The Content entry at the bottom is never popped, so back() has an element to return.
  if (modes_.back() == Mode::Content)
    return lex_content();
  return lex_expression_token();
}

LexItem Lexer::lex_content() {
  const Position start = pos_;
  if (at(delimiters_.variable_start)) {
    advance(2);
    Token token = make(TokenKind::VariableStart, start);
    token.first_flag = take_dash();
    // The span is taken again so that it includes the dash.
    token.span = span_from(start);
    modes_.push_back(Mode::Variable);
    return token;
  }
  if (at(delimiters_.tag_start)) {
    advance(2);
    const bool dash = take_dash();
    // Matching starts right after the opener, not after the dash, because match_keyword skips a
    // dash itself. It does not move pos_, so an ordinary tag goes on with just its opener and dash
    // consumed.
    if (auto raw = match_keyword(start.offset + 2, "raw"))
      return lex_raw(start, dash, *raw);
    Token token = make(TokenKind::TagStart, start);
    token.first_flag = dash;
    modes_.push_back(Mode::Tag);
    return token;
  }
  if (at(delimiters_.comment_start))
    return lex_comment(start);

  // Plain text up to the next opening delimiter.
  const std::string_view text = rest();
  // Compares two bytes at a time: "ab{{ c" stops with end at 2. An opener at the very start was
  // handled above, so the token is not empty.
  std::size_t end = 0;
  for (; end + 1 < text.size(); ++end) {
    const std::string_view window = text.substr(end, 2);
    if ((delimiters_.variable_start.size() == 2 && window == delimiters_.variable_start) ||
        (delimiters_.tag_start.size() == 2 && window == delimiters_.tag_start) ||
        (delimiters_.comment_start.size() == 2 && window == delimiters_.comment_start))
      break;
  }
  // A single last byte cannot open anything, so without a match the text runs to the end of the
  // source.
  if (end + 1 >= text.size())
    end = text.size();
  advance(end);
  Token token = make(TokenKind::Content, start);
  token.set_text(text.substr(0, end));
  return token;
}

LexItem Lexer::lex_comment(const Position &start) {
  advance(2);
  const bool open_dash = take_dash();
  const std::string_view closer = delimiters_.comment_end;
  // Searching for an empty closer would succeed at once, so it is treated as not found.
  const std::size_t found = closer.empty() ? std::string_view::npos : rest().find(closer);
  if (found == std::string_view::npos)
    return fail("Closing comment tag `" + std::string(closer) + "` not found", span_from(start));
  // In `{#-#}` the one dash was already taken as the opening dash, so found is 0 and the closing
  // flag stays false.
  const bool close_dash = found > 0 && rest()[found - 1] == '-';
  advance(found + closer.size());
  Token token = make(TokenKind::Comment, start);
  token.first_flag = open_dash;
  token.second_flag = close_dash;
  return token;
}

// Recognises a complete tag holding just the keyword, from the offset after its opener, without
// consuming it. Spaces are optional, so `{%raw%}` matches, while `{% rawest %}` fails because the
// closer must follow the keyword.
std::optional<Lexer::KeywordMatch> Lexer::match_keyword(std::size_t offset,
                                                        std::string_view keyword) const {
  std::string_view text = source_.substr(offset);
  if (text.starts_with('-'))
    text.remove_prefix(1);
  while (!text.empty() && is_ascii_space(text.front()))
    text.remove_prefix(1);
  if (text.empty() || !text.starts_with(keyword))
    return std::nullopt;
  text.remove_prefix(keyword.size());
  while (!text.empty() && is_ascii_space(text.front()))
    text.remove_prefix(1);
  bool trim = false;
  if (text.starts_with('-')) {
    trim = true;
    text.remove_prefix(1);
  }
  if (delimiters_.tag_end.size() != 2 || !text.starts_with(delimiters_.tag_end))
    return std::nullopt;
  // What is left of text begins at the closer. In `{% raw -%}x` that is 3 of 11 bytes, so end is
  // 11 - 3 + 2 = 10, the offset of the x.
  return KeywordMatch{source_.size() - text.size() + 2, trim};
}

// Returns the raw block, from its opening tag through the endraw tag, as one token. Of the four
// possible dashes, the two facing the body are applied to it here; the two outer ones are passed
// on as the token's flags.
LexItem Lexer::lex_raw(const Position &start, bool open_dash, const KeywordMatch &raw_tag) {
  const std::string_view opener = delimiters_.tag_start;
  for (std::size_t search = raw_tag.end;;) {
    const std::size_t at_tag = source_.find(opener, search);
    if (at_tag == std::string_view::npos)
      return fail("unexpected end of raw block", span_from(start));
    if (auto end_tag = match_keyword(at_tag + opener.size(), "endraw")) {
      std::string_view body = source_.substr(raw_tag.end, at_tag - raw_tag.end);
      if (raw_tag.trim)
        body = utf8::trim_start_white_space(body);
      if (source_.substr(at_tag + opener.size()).starts_with('-'))
        body = utf8::trim_end_white_space(body);
      // pos_ still stands near the opener, so this walks over the whole body and counts its lines.
      advance(end_tag->end - pos_.offset);
      Token token = make(TokenKind::RawContent, start);
      token.first_flag = open_dash;
      token.set_text(body);
      token.second_flag = end_tag->trim;
      return token;
    }
    // Other tags in the body stay literal text. Moving on by one byte also finds an opener that
    // overlaps the last match, as with a custom `<<` in `<<<`.
    search = at_tag + 1;
  }
}

LexItem Lexer::lex_expression_token() {
  while (pos_.offset < source_.size() && is_ascii_space(source_[pos_.offset]))
    advance(1);
  if (pos_.offset >= source_.size())
    return std::nullopt; // the parser reports the unclosed tag

  const Position start = pos_;
  const bool variable = modes_.back() == Mode::Variable;
  const std::string_view closer = variable ? delimiters_.variable_end : delimiters_.tag_end;
  if (closer.size() == 2) {
    // The closer must be tried before the operators, or `-%}` would come out as Minus, Mod and
    // RightBrace. A dash belongs to the closer only when it touches it.
    const bool dash = rest().starts_with('-') && rest().substr(1).starts_with(closer);
    if (dash || rest().starts_with(closer)) {
      advance(dash ? 3 : 2);
      modes_.pop_back();
      Token token = make(variable ? TokenKind::VariableEnd : TokenKind::TagEnd, start);
      token.first_flag = dash;
      return token;
    }
  }
  // Because operators come before numbers, -5 is Minus then Integer, and .5 is Dot then Integer.
  if (auto kind = lex_operator())
    return make(*kind, start);
  const char c = source_[pos_.offset];
  if (c == '"' || c == '\'' || c == '`')
    return lex_string();
  if (ascii::is_digit(c))
    return lex_number();
  return lex_identifier();
}

std::optional<TokenKind> Lexer::lex_operator() {
  const std::string_view text = rest();
  if (text.size() >= 2) {
    for (const Operator &op : long_operators) {
      if (text.starts_with(op.text)) {
        advance(op.text.size());
        return op.kind;
      }
    }
  }
  if (auto kind = single_char_operator(text.front())) {
    advance(1);
    return kind;
  }
  return std::nullopt;
}

LexItem Lexer::lex_string() {
  const Position start = pos_;
  const std::string_view text = rest();
  const char quote = text.front();
  bool escaped = false;
  std::size_t close = 1;
  // A backslash skips the byte after it, so an escaped quote does not end the string. If the
  // source ends in a backslash, close passes the size by one, which is why the test below uses >=.
  while (close < text.size() && text[close] != quote) {
    if (text[close] == '\\') {
      escaped = true;
      ++close;
    }
    ++close;
  }
  if (close >= text.size()) {
    const std::string q(1, quote);
    return fail("String opened with `" + q + "` is missing its closing `" + q + "`",
                span_from(start));
  }
  const std::string_view body = text.substr(1, close - 1);
  advance(close + 1);
  Token token = make(TokenKind::String, start);
  if (!escaped) {
    token.set_text(body);
    return token;
  }
  std::string value;
  // Each escape turns two bytes into one, so the body's size is enough room.
  value.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\') {
      value.push_back(body[i]);
      continue;
    }
    // The scan above consumed backslashes in pairs with their next byte, so the body cannot end in
    // a lone one and this index is in range.
    switch (body[++i]) {
    case '\\':
      value.push_back('\\');
      break;
    case 'n':
      value.push_back('\n');
      break;
    case 'r':
      value.push_back('\r');
      break;
    case 't':
      value.push_back('\t');
      break;
    case '"':
      value.push_back('"');
      break;
    case '\'':
      value.push_back('\'');
      break;
    case '/':
      value.push_back('/');
      break;
    default:
      return fail("unexpected escape character", token.span);
    }
  }
  token.set_owned_text(std::move(value));
  return token;
}

LexItem Lexer::lex_number() {
  const Position start = pos_;
  const std::string_view text = rest();
  std::size_t end = 0;
  bool point = false;
  // Only the first point belongs to the number: 1.2.3 gives the Float 1.2, then Dot, then the
  // Integer 3. A trailing point also makes a Float, as in "1.".
  for (; end < text.size(); ++end) {
    if (text[end] == '.' && !point)
      point = true;
    else if (!ascii::is_digit(text[end]))
      break;
  }
  const std::string_view digits = text.substr(0, end);
  advance(end);
  if (point) {
    Token token = make(TokenKind::Float, start);
    token.number = read_float(digits);
    return token;
  }
  Token token = make(TokenKind::Integer, start);
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), token.integer);
  // The digits are known to be well formed, so this catches a value too large for the integer
  // field.
  if (result.ec != std::errc())
    return fail("Invalid Integer", token.span);
  return token;
}

LexItem Lexer::lex_identifier() {
  const Position start = pos_;
  const std::string_view text = rest();
  // This is the last scanner tried, so a byte that starts no token at all is reported here, with
  // an empty span at its position.
  if (!is_ident_start(text.front()))
    return fail("Unexpected character", span_from(start));
  std::size_t end = 1;
  while (end < text.size() && is_ident_char(text[end]))
    ++end;
  const std::string_view name = text.substr(0, end);
  advance(end);
  // The whole name is compared, so "trueish" remains an Ident. Words such as `in` or `not` get no
  // kind of their own here and come out as Ident too.
  if (name == "true" || name == "True" || name == "false" || name == "False") {
    Token token = make(TokenKind::Bool, start);
    token.boolean = name[0] == 't' || name[0] == 'T';
    return token;
  }
  Token token = make(TokenKind::Ident, start);
  token.set_text(name);
  return token;
}

} // namespace vexa
