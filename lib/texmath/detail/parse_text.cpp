// Text mode: the argument of \text and its kin, with $...$ math inside, and
// the dimensions of the spacing commands.

#include "lib/texmath/detail/concat.h"

#include "lib/ascii/ascii.h"
#include "lib/texmath/detail/parser.h"
#include "lib/utf8/utf8.h"

namespace texmath::detail {
namespace {

// Control symbols that stand for their own character in text.
bool is_escaped_char(std::string_view name) {
  return name == "{" || name == "}" || name == "$" || name == "%" || name == "&" || name == "#" ||
         name == "_";
}

void flush(std::string &buffer, TextStyle style, Nodes &out) {
  if (!buffer.empty())
    out.push_back(Node{Text{std::move(buffer), style}});
  buffer.clear();
}

} // namespace

// Reads raw tokens rather than going through peek, because spaces count in text. Characters
// collect in buffer, and flush turns them into one Text node before any math, nested text or space
// node is added, which keeps the output in source order.
Result<Nodes> Parser::parse_text(const Token &t, TextStyle style) {
  const Token &open = peek();
  if (open.kind != TokenKind::begin_group)
    return fail(open.offset, concat("missing argument for \\", t.name));
  take();
  TEXMATH_TRY(guard, enter(open.offset));
  Nodes out;
  std::string buffer;
  int braces = 0;
  while (true) {
    const Token &c = tokens_[pos_];
    // The end token is not stepped over, so pos_ stays on a valid token when the error is
    // returned.
    if (c.kind != TokenKind::end)
      ++pos_;
    switch (c.kind) {
    case TokenKind::end:
      return fail(open.offset, concat("missing } to close the argument of \\", t.name));
    case TokenKind::space:
      buffer += ' ';
      continue;
    case TokenKind::character:
      utf8::append(buffer, c.ch == '~' ? U'\u00A0' : c.ch);
      continue;
    case TokenKind::begin_group:
      ++braces;
      continue;
    case TokenKind::end_group:
      // Braces inside the argument add no node and only have to balance. In {a{b}c} the count is
      // 0, goes to 1 at the inner {, back to 0 at the first }, and the second } finds 0 and ends
      // the argument with the text abc.
      if (braces-- == 0) {
        flush(buffer, style, out);
        return out;
      }
      continue;
    case TokenKind::math_shift: {
      flush(buffer, style, out);
      TEXMATH_TRY(math, parse_list(Font::normal));
      // parse_list also stops at }, & or a row break, so the closing $ has to be checked here; c
      // still refers to the opening $, where the error is reported.
      if (tokens_[pos_].kind != TokenKind::math_shift)
        return fail(c.offset, "missing $ to close the math in text");
      ++pos_;
      out.insert(out.end(), std::make_move_iterator(math->begin()),
                 std::make_move_iterator(math->end()));
      continue;
    }
    case TokenKind::command:
      break;
    default:
      return fail(c.offset, concat("misplaced ",
                                   c.kind == TokenKind::superscript ? "^"
                                   : c.kind == TokenKind::subscript ? "_"
                                                                    : "&",
                                   " in text"));
    }
    if (is_escaped_char(c.name)) {
      buffer += c.name;
      continue;
    }
    const Command *command = find_command(c.name);
    if (command && command->kind == CommandKind::text_space) {
      buffer += ' ';
    } else if (command && command->kind == CommandKind::text) {
      flush(buffer, style, out);
      TEXMATH_TRY(inner, parse_text(c, static_cast<TextStyle>(command->variant)));
      out.insert(out.end(), std::make_move_iterator(inner->begin()),
                 std::make_move_iterator(inner->end()));
    } else if (command && command->kind == CommandKind::space) {
      flush(buffer, style, out);
      out.push_back(Node{Space{std::string(command->text)}});
    } else {
      return fail(c.offset, concat("unknown command \\", c.name, " in text"));
    }
  }
}

// Collects the written length as text and leaves the judgement of number and unit to css_length,
// whose failure is reported at the first token of the dimension.
Result<std::string> Parser::read_dimension(const Token &owner, bool braced) {
  const Token &start = peek();
  std::string written;
  if (braced) {
    if (start.kind != TokenKind::begin_group)
      return fail(start.offset, concat("missing argument for \\", owner.name));
    take();
    while (tokens_[pos_].kind == TokenKind::character || tokens_[pos_].kind == TokenKind::space) {
      const Token &c = tokens_[pos_++];
      utf8::append(written, c.kind == TokenKind::space ? U' ' : c.ch);
    }
    if (tokens_[pos_].kind != TokenKind::end_group)
      return fail(start.offset, concat("invalid dimension for \\", owner.name));
    ++pos_;
  } else {
    // A bare dimension: a signed number, then the two letters of its unit.
    int unit_letters = 0;
    // For 1.5emx the loop takes 1, the point, 5, e and m, then stops at two letters and leaves x
    // to be parsed as math.
    while (tokens_[pos_].kind == TokenKind::character && unit_letters < 2) {
      const char32_t c = tokens_[pos_].ch;
      const bool letter = ascii::is_lower(c);
      if (!letter && unit_letters > 0)
        break;
      unit_letters += letter ? 1 : 0;
      utf8::append(written, c);
      ++pos_;
    }
  }
  auto length = css_length(written);
  if (!length)
    return fail(start.offset, concat("invalid dimension for \\", owner.name));
  return std::move(*length);
}

} // namespace texmath::detail
