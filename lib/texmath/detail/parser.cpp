#include "lib/texmath/detail/parser.h"
#include "lib/texmath/detail/concat.h"

#include "lib/ascii/ascii.h"
#include "lib/utf8/utf8.h"

namespace texmath::detail {
namespace {

// Commands that end a list: the caller decides whether they belong there.
bool ends_list(CommandKind kind) {
  switch (kind) {
  case CommandKind::right:
  case CommandKind::middle:
  case CommandKind::end:
  case CommandKind::line_break:
  case CommandKind::hline:
    return true;
  default:
    return false;
  }
}

// A piece of a list that follows a style switch such as \displaystyle.
struct StyleSplit {
  std::size_t start;
  std::uint8_t level; // 0 display, 1 text, 2 script, 3 scriptscript
};

// Each switch governs the nodes up to the next one, so the pieces become
// sibling styles rather than nested ones and stay shallow.
void apply_style_splits(Nodes &nodes, const std::vector<StyleSplit> &splits) {
  if (splits.empty())
    return;
  Nodes result(std::make_move_iterator(nodes.begin()),
               std::make_move_iterator(nodes.begin() + splits.front().start));
  for (std::size_t i = 0; i < splits.size(); ++i) {
    const std::size_t end = i + 1 < splits.size() ? splits[i + 1].start : nodes.size();
    Style style{{}, splits[i].level == 0, splits[i].level == 0 ? 0 : splits[i].level - 1};
    style.children.assign(std::make_move_iterator(nodes.begin() + splits[i].start),
                          std::make_move_iterator(nodes.begin() + end));
    result.push_back(Node{std::move(style)});
  }
  nodes = std::move(result);
}

bool set_limits(Node &base, Limits limits) {
  if (auto *op = std::get_if<Operator>(&base.value); op && op->large) {
    op->limits = limits;
    return true;
  }
  if (auto *id = std::get_if<Identifier>(&base.value); id && id->function) {
    id->limits = limits;
    return true;
  }
  return false;
}

std::string primes_text(int count) {
  switch (count) {
  case 1:
    return "\u2032";
  case 2:
    return "\u2033";
  case 3:
    return "\u2034";
  case 4:
    return "\u2057";
  default:
    std::string text;
    for (int i = 0; i < count; ++i)
      text += "\u2032";
    return text;
  }
}

} // namespace

const Token &Parser::peek() {
  while (tokens_[pos_].kind == TokenKind::space)
    ++pos_;
  return tokens_[pos_];
}

const Token &Parser::take() {
  const Token &t = peek();
  if (t.kind != TokenKind::end)
    ++pos_;
  return t;
}

const Command *Parser::peek_command() {
  const Token &t = peek();
  return t.kind == TokenKind::command ? find_command(t.name) : nullptr;
}

bool Parser::peek_is(CommandKind kind) {
  const Command *command = peek_command();
  return command && command->kind == kind;
}

bool Parser::peek_is_char(char32_t c) {
  const Token &t = peek();
  return t.kind == TokenKind::character && t.ch == c;
}

Result<DepthGuard> Parser::enter(std::size_t offset) {
  if (depth_ >= max_depth_)
    return fail(offset, concat("nesting deeper than ", std::to_string(max_depth_), " levels"));
  return DepthGuard(depth_);
}

std::unexpected<ParseError> Parser::unexpected_token(const Token &t) const {
  switch (t.kind) {
  case TokenKind::end:
    return fail(t.offset, "unexpected end of formula");
  case TokenKind::end_group:
    return fail(t.offset, "unexpected }");
  case TokenKind::align_tab:
    return fail(t.offset, "misplaced &");
  case TokenKind::math_shift:
    return fail(t.offset, "unexpected $ in math");
  case TokenKind::character:
    return fail(t.offset, "unexpected " + utf8::encode(t.ch));
  default:
    break;
  }
  const Command *command = t.kind == TokenKind::command ? find_command(t.name) : nullptr;
  if (command && command->kind == CommandKind::right)
    return fail(t.offset, "\\right without a matching \\left");
  if (command && command->kind == CommandKind::middle)
    return fail(t.offset, "\\middle outside \\left ... \\right");
  if (command && command->kind == CommandKind::end)
    return fail(t.offset, "\\end without a matching \\begin");
  if (t.kind == TokenKind::command)
    return fail(t.offset, concat("misplaced \\", t.name));
  return fail(t.offset, "unexpected token");
}

Result<Nodes> Parser::parse_formula() {
  TEXMATH_TRY(table, parse_rows(Font::normal, false));
  if (peek().kind != TokenKind::end)
    return unexpected_token(peek());
  if (table->rows.size() == 1)
    return std::move(table->rows.front().cells.front());
  table->layout = TableLayout::gathered;
  table->cells = CellStyle::inherit;
  Nodes nodes;
  nodes.push_back(Node{std::move(*table)});
  return nodes;
}

Result<Nodes> Parser::parse_list(Font font, bool bracket_ends) {
  Nodes nodes;
  std::vector<StyleSplit> splits;
  while (true) {
    const Token &t = peek();
    if (t.kind == TokenKind::end || t.kind == TokenKind::end_group ||
        t.kind == TokenKind::align_tab || t.kind == TokenKind::math_shift ||
        (bracket_ends && t.kind == TokenKind::character && t.ch == ']'))
      break;
    if (const Command *command = peek_command()) {
      if (ends_list(command->kind))
        break;
      if (command->kind == CommandKind::font_switch) {
        take();
        font = static_cast<Font>(command->variant);
        continue;
      }
      if (command->kind == CommandKind::style_switch) {
        take();
        splits.push_back({nodes.size(), command->variant});
        continue;
      }
    }
    TEXMATH_TRY(item, parse_item(nodes, font));
  }
  apply_style_splits(nodes, splits);
  return nodes;
}

Result<void> Parser::parse_item(Nodes &out, Font font) {
  const Token &t = peek();
  Node base{Row{}};
  if (t.kind == TokenKind::character && ascii::is_digit(t.ch)) {
    base = parse_number(font);
  } else if (t.kind != TokenKind::superscript && t.kind != TokenKind::subscript &&
             !(t.kind == TokenKind::character && t.ch == '\'')) {
    TEXMATH_TRY(atom, parse_atom(font));
    base = std::move(*atom);
  }
  TEXMATH_TRY(node, parse_scripts(std::move(base), font));
  out.push_back(std::move(*node));
  return {};
}

Result<Node> Parser::parse_atom(Font font) {
  const Token &t = peek();
  switch (t.kind) {
  case TokenKind::begin_group: {
    TEXMATH_TRY(nodes, parse_group(font));
    return Node{Row{std::move(*nodes)}};
  }
  case TokenKind::character:
    take();
    return character_node(t.ch, font);
  case TokenKind::command:
    take();
    return parse_command(t, font);
  default:
    return unexpected_token(t);
  }
}

Node Parser::parse_number(Font font) {
  std::string text;
  utf8::append(text, styled_digit(font, take().ch));
  // Only digits written together join, with one decimal point between digits.
  bool seen_point = false;
  while (true) {
    const Token &t = peek_raw();
    if (t.kind != TokenKind::character)
      break;
    if (ascii::is_digit(t.ch)) {
      utf8::append(text, styled_digit(font, t.ch));
    } else if (t.ch == '.' && !seen_point && tokens_[pos_ + 1].kind == TokenKind::character &&
               ascii::is_digit(tokens_[pos_ + 1].ch)) {
      seen_point = true;
      text += '.';
    } else {
      break;
    }
    ++pos_;
  }
  return Node{Number{std::move(text)}};
}

Result<Node> Parser::parse_scripts(Node base, Font font) {
  Nodes sub;
  Nodes sup;
  bool has_sub = false;
  bool has_sup = false;
  int primes = 0;
  while (true) {
    const Token &t = peek();
    if (const Command *command = peek_command(); command && command->kind == CommandKind::limits) {
      if (has_sub || has_sup || primes > 0 ||
          !set_limits(base, static_cast<Limits>(command->variant)))
        return fail(t.offset, concat("\\", t.name, " must follow a large operator"));
      take();
    } else if (t.kind == TokenKind::character && t.ch == '\'') {
      if (has_sup)
        return fail(t.offset, "double superscript");
      take();
      ++primes;
    } else if (t.kind == TokenKind::superscript || t.kind == TokenKind::subscript) {
      const bool is_sup = t.kind == TokenKind::superscript;
      if (is_sup ? has_sup : has_sub)
        return fail(t.offset, is_sup ? "double superscript" : "double subscript");
      take();
      TEXMATH_TRY(script, parse_argument(font, t));
      (is_sup ? has_sup : has_sub) = true;
      Nodes &target = is_sup ? sup : sub;
      target.insert(target.end(), std::make_move_iterator(script->begin()),
                    std::make_move_iterator(script->end()));
    } else {
      break;
    }
  }
  if (primes > 0)
    sup.insert(sup.begin(), Node{Operator{primes_text(primes)}});
  if (sub.empty() && sup.empty())
    return base;
  Nodes base_nodes;
  base_nodes.push_back(std::move(base));
  return Node{Scripts{std::move(base_nodes), std::move(sub), std::move(sup)}};
}

Result<Nodes> Parser::parse_argument(Font font, const Token &owner) {
  const Token &t = peek();
  if (t.kind == TokenKind::begin_group)
    return parse_group(font);
  const Command *command = peek_command();
  const bool missing = t.kind == TokenKind::end || t.kind == TokenKind::end_group ||
                       t.kind == TokenKind::align_tab || t.kind == TokenKind::superscript ||
                       t.kind == TokenKind::subscript || t.kind == TokenKind::math_shift ||
                       (command && ends_list(command->kind));
  if (missing) {
    const std::string what = owner.kind == TokenKind::superscript ? "^"
                             : owner.kind == TokenKind::subscript ? "_"
                                                                  : concat("\\", owner.name);
    return fail(t.offset, "missing argument for " + what);
  }
  TEXMATH_TRY(guard, enter(t.offset));
  Nodes nodes;
  if (t.kind == TokenKind::character && ascii::is_digit(t.ch)) {
    take();
    nodes.push_back(character_node(t.ch, font));
    return nodes;
  }
  TEXMATH_TRY(atom, parse_atom(font));
  nodes.push_back(std::move(*atom));
  return nodes;
}

Result<Nodes> Parser::parse_group(Font font) {
  const Token &open = take();
  TEXMATH_TRY(guard, enter(open.offset));
  TEXMATH_TRY(nodes, parse_list(font));
  TEXMATH_TRY(closed, close_group(open));
  return std::move(*nodes);
}

Result<void> Parser::close_group(const Token &open) {
  const Token &close = peek();
  if (close.kind == TokenKind::end)
    return fail(open.offset, "missing } to close this group");
  if (close.kind != TokenKind::end_group)
    return unexpected_token(close);
  take();
  return {};
}

Result<Nodes> Parser::parse_optional_argument(Font font) {
  if (!peek_is_char('['))
    return Nodes{};
  const Token &open = take();
  TEXMATH_TRY(guard, enter(open.offset));
  TEXMATH_TRY(nodes, parse_list(font, true));
  const Token &close = peek();
  if (close.kind == TokenKind::end)
    return fail(open.offset, "missing ] to close this optional argument");
  if (!peek_is_char(']'))
    return unexpected_token(close);
  take();
  return std::move(*nodes);
}

Node as_node(Nodes nodes) {
  if (nodes.size() == 1)
    return std::move(nodes.front());
  return Node{Row{std::move(nodes)}};
}

} // namespace texmath::detail
