/*
 * Turns the token list of a formula into a tree of nodes by recursive descent. The methods share
 * tokens_ and the cursor pos_, which only moves forward, so a choice is made by looking ahead and
 * is not undone. parse_formula reads rows, rows read lists, and a list reads items, each an atom
 * with its scripts; commands come back to the same methods for their arguments. A list stops in
 * front of the token that ends it, and its caller must check that token and take it. Errors travel
 * up as Result values, and enter bounds the recursion.
 */
#include "lib/texmath/detail/parser.h"

#include "lib/ascii/ascii.h"
#include "lib/texmath/detail/atoms.h"
#include "lib/texmath/detail/concat.h"
#include "lib/texmath/detail/delimiters.h"
#include "lib/texmath/detail/dimension.h"
#include "lib/texmath/detail/environments.h"
#include "lib/texmath/detail/greek.h"
#include "lib/texmath/detail/relations.h"
#include "lib/texmath/detail/symbols.h"
#include "lib/utf8/utf8.h"

namespace texmath::detail {
namespace {

// Commands that end a list: the caller decides whether they belong there.
bool ends_list(CommandKind kind) {
  // parse_list stops at these without taking them, and parse_argument treats them as a missing
  // argument, so \frac{a}\right reports the missing denominator rather than a stray \right.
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
    // With 7 nodes and switches at 2 and 5, nodes 0 and 1 stay as they are, 2 to 4 go into the
    // first Style and 5 and 6 into the second. A switch followed at once by another gives a Style
    // with no children.
    const std::size_t end = i + 1 < splits.size() ? splits[i + 1].start : nodes.size();
    // Levels 0 and 1 both map to script level 0 and differ in the display flag; levels 2 and 3 map
    // to 1 and 2.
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

// Skips spaces for good, moving pos_, so whatever cares about spaces must look at the tokens
// before calling this. The loop needs a token other than a space ahead, which the closing end
// token provides.
const Token &Parser::peek() {
  while (tokens_[pos_].kind == TokenKind::space)
    ++pos_;
  return tokens_[pos_];
}

// The end token is returned but not passed, so repeated calls at the end of the input keep
// yielding it and pos_ stays inside tokens_. The returned reference points into tokens_, so
// callers can still read it after the cursor has moved on.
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

// The test runs before the new level is opened: with a limit of 3, entering at depth 2 succeeds
// and at depth 3 fails. Callers keep the guard in a local variable for as long as they parse the
// nested part.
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

// The whole formula is read as rows, so a top-level row break needs no environment. Outside an
// environment each row has exactly one cell, because parse_rows leaves & for the check here, which
// reports it as misplaced.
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

// font is a copy, so a font switch lasts to the end of this list and the caller's font is
// untouched when a group closes. With bracket_ends a ] stops the list too, as an optional argument
// needs.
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

// Reads one base and its scripts. A run of digits is taken as a whole, so in 12^3 the exponent
// belongs to 12. When the item starts with ^, _ or a prime, nothing is taken and the base stays an
// empty Row, which lets parse_scripts attach the script to it.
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
    // peek_raw is used because peek would skip a space and join 1 2 into 12.
    const Token &t = peek_raw();
    if (t.kind != TokenKind::character)
      break;
    if (ascii::is_digit(t.ch)) {
      utf8::append(text, styled_digit(font, t.ch));
    } else if (t.ch == '.' && !seen_point && tokens_[pos_ + 1].kind == TokenKind::character &&
               ascii::is_digit(tokens_[pos_ + 1].ch)) {
      // For 1.2.3 the first point joins, the second is refused because seen_point is set, and the
      // number is 1.2. In 3. the point has no digit after it and is left as a separate item.
      // Looking one token ahead stays in range, since a character token is followed at least by
      // the end token.
      seen_point = true;
      text += '.';
    } else {
      break;
    }
    ++pos_;
  }
  return Node{Number{std::move(text)}};
}

// Scripts may come in either order, so x_a^b and x^b_a give the same node. A base with no scripts,
// or with only empty ones as in x^{}, is returned as it is.
Result<Node> Parser::parse_scripts(Node base, Font font) {
  Nodes sub;
  Nodes sup;
  bool has_sub = false;
  bool has_sup = false;
  int primes = 0;
  while (true) {
    const Token &t = peek();
    if (const Command *command = peek_command(); command && command->kind == CommandKind::limits) {
      // A limits command changes the base itself, so it must come before the scripts:
      // \sum\limits_a is accepted and \sum_a\limits is not.
      if (has_sub || has_sup || primes > 0 ||
          !set_limits(base, static_cast<Limits>(command->variant)))
        return fail(t.offset, concat("\\", t.name, " must follow a large operator"));
      take();
    } else if (t.kind == TokenKind::character && t.ch == '\'') {
      // x'^2 is accepted because primes do not set has_sup, while x^2' is refused here. Flags are
      // needed besides the lists, since an empty script as in x^{}^2 still counts as the first.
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
  // Primes go in front of the superscript as a single operator, so x''^2 gets a double prime
  // followed by 2.
  if (primes > 0)
    sup.insert(sup.begin(), Node{Operator{primes_text(primes)}});
  if (sub.empty() && sup.empty())
    return base;
  Nodes base_nodes;
  base_nodes.push_back(std::move(base));
  return Node{Scripts{std::move(base_nodes), std::move(sub), std::move(sup)}};
}

// Returns the nodes of a braced group or of one bare atom, without reading scripts after it. owner
// is the command or script sign that wants the argument and serves only to name it in the error.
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
  // Unbraced arguments nest without any group, as in \sqrt\sqrt\sqrt x, so the depth has to be
  // counted here as well as in parse_group.
  TEXMATH_TRY(guard, enter(t.offset));
  Nodes nodes;
  // One digit is a whole argument: \frac12 is 1 over 2, and x^12 has the exponent 1 followed by a
  // separate 2. parse_item joins such digits instead.
  if (t.kind == TokenKind::character && ascii::is_digit(t.ch)) {
    take();
    nodes.push_back(character_node(t.ch, font));
    return nodes;
  }
  TEXMATH_TRY(atom, parse_atom(font));
  nodes.push_back(std::move(*atom));
  return nodes;
}

// The opening brace must be the next token, since it is taken without a check; parse_atom and
// parse_argument look first.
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

// An empty or longer list is wrapped in a Row, while a single node stays bare, so code that tests
// the node's type, such as set_limits or parse_negation, still sees the operator or identifier
// itself.
Node as_node(Nodes nodes) {
  if (nodes.size() == 1)
    return std::move(nodes.front());
  return Node{Row{std::move(nodes)}};
}

// Commands: symbols, Greek letters, accents and the built-in constructions.

namespace {

Node stretchy_fence(std::string_view text, Form form) {
  return Node{Operator{std::string(text), form, Stretch::stretchy, false, true}};
}

// \dfrac and \tfrac fix the style of their fraction.
Node with_fraction_style(Node node, FractionStyle style) {
  if (style == FractionStyle::inherit)
    return node;
  Style styled{{}, style == FractionStyle::display, 0};
  styled.children.push_back(std::move(node));
  return Node{std::move(styled)};
}

// Joins the pieces of an operator name into one upright name when they are
// all characters, as they are for every name written in letters.
std::optional<std::string> joined_name(const Nodes &nodes) {
  // Every space becomes a thin space whatever its width, so arg\,max gives arg, U+2009 and max in
  // one string. A large operator, a Row or another kind of node gives nullopt, and
  // parse_operator_name then keeps the nodes as they are.
  std::string name;
  for (const Node &node : nodes) {
    if (const auto *id = std::get_if<Identifier>(&node.value))
      name += id->text;
    else if (const auto *number = std::get_if<Number>(&node.value))
      name += number->text;
    else if (const auto *op = std::get_if<Operator>(&node.value); op && !op->large)
      name += op->text;
    else if (std::holds_alternative<Space>(node.value))
      name += "\u2009";
    else
      return std::nullopt;
  }
  return name;
}

std::string describe(const Token &t) {
  switch (t.kind) {
  case TokenKind::command:
    return concat("\\", t.name);
  case TokenKind::character:
    return utf8::encode(t.ch);
  case TokenKind::superscript:
    return "^";
  case TokenKind::subscript:
    return "_";
  case TokenKind::align_tab:
    return "&";
  case TokenKind::math_shift:
    return "$";
  case TokenKind::begin_group:
    return "{";
  default:
    return "}";
  }
}

} // namespace

// The tables are asked in a fixed order, so a name found in an earlier one hides the same name in
// a later one. t has been taken already, and the handlers start reading right after it.
Result<Node> Parser::parse_command(const Token &t, Font font) {
  if (const Command *command = find_command(t.name))
    return run_command(*command, t, font);
  if (const Accent *accent = find_accent(t.name))
    return parse_accent(*accent, t, font);
  if (const GreekLetter *greek = find_greek(t.name))
    return greek_node(greek->letter, greek->upright, font);
  if (const Symbol *symbol = find_symbol(t.name))
    return symbol_node(*symbol);
  return fail(t.offset, concat("unknown command \\", t.name));
}

Result<Node> Parser::run_command(const Command &command, const Token &t, Font font) {
  switch (command.kind) {
  case CommandKind::fraction:
  case CommandKind::binomial:
    return parse_fraction(command, t, font);
  case CommandKind::sqrt: {
    TEXMATH_TRY(index, parse_optional_argument(font));
    TEXMATH_TRY(radicand, parse_argument(font, t));
    return Node{Radical{std::move(*radicand), std::move(*index)}};
  }
  case CommandKind::text: {
    TEXMATH_TRY(nodes, parse_text(t, static_cast<TextStyle>(command.variant)));
    return as_node(std::move(*nodes));
  }
  case CommandKind::operator_name:
    return parse_operator_name(t);
  case CommandKind::font: {
    TEXMATH_TRY(nodes, parse_argument(static_cast<Font>(command.variant), t));
    return as_node(std::move(*nodes));
  }
  case CommandKind::left:
    return parse_left(t, font);
  case CommandKind::big:
    return parse_big(command, t);
  case CommandKind::begin:
    return parse_environment(t, font);
  case CommandKind::substack:
    return parse_substack(t, font);
  case CommandKind::space:
  case CommandKind::text_space:
  case CommandKind::hspace:
  case CommandKind::kern:
    return parse_space(command, t);
  case CommandKind::negation:
    return parse_negation(t, font);
  case CommandKind::phantom: {
    TEXMATH_TRY(nodes, parse_argument(font, t));
    return Node{Phantom{std::move(*nodes)}};
  }
  case CommandKind::overset:
  case CommandKind::extensible_arrow:
    return parse_attach(command, t, font);
  case CommandKind::pmod: {
    TEXMATH_TRY(nodes, parse_argument(font, t));
    Nodes row;
    row.push_back(Node{Space{"1em"}});
    row.push_back(Node{Operator{"(", Form::prefix, Stretch::fixed}});
    row.push_back(Node{Identifier{"mod"}});
    row.push_back(Node{Space{"0.3333em"}});
    row.insert(row.end(), std::make_move_iterator(nodes->begin()),
               std::make_move_iterator(nodes->end()));
    row.push_back(Node{Operator{")", Form::postfix, Stretch::fixed}});
    return Node{Row{std::move(row)}};
  }
  case CommandKind::bmod:
    return Node{Operator{"mod", Form::infix}};
  case CommandKind::limits:
    return fail(t.offset, concat("\\", t.name, " must follow a large operator"));
  // Font and style switches end up here when they stand as a bare argument, as in x^\displaystyle,
  // because only parse_list knows how to apply them. Commands that end a list come here after
  // \not.
  default:
    return unexpected_token(t);
  }
}

Result<Node> Parser::parse_fraction(const Command &command, const Token &t, Font font) {
  TEXMATH_TRY(numerator, parse_argument(font, t));
  TEXMATH_TRY(denominator, parse_argument(font, t));
  const auto style = static_cast<FractionStyle>(command.variant);
  Node fraction{Fraction{std::move(*numerator), std::move(*denominator),
                         command.kind == CommandKind::fraction}};
  if (command.kind == CommandKind::fraction)
    return with_fraction_style(std::move(fraction), style);
  // The binomial is a fraction with its third field false, set between two fences. The style goes
  // around the whole row so that the fences get it as well.
  Nodes row;
  row.push_back(stretchy_fence("(", Form::prefix));
  row.push_back(std::move(fraction));
  row.push_back(stretchy_fence(")", Form::postfix));
  return with_fraction_style(Node{Row{std::move(row)}}, style);
}

Result<Node> Parser::parse_operator_name(const Token &t) {
  // \operatorname* takes limits like \lim.
  const bool starred = peek_is_char('*');
  if (starred)
    take();
  TEXMATH_TRY(nodes, parse_argument(Font::upright, t));
  const Limits limits = starred ? Limits::display : Limits::beside;
  if (auto name = joined_name(*nodes))
    return Node{Identifier{std::move(*name), false, true, limits}};
  return as_node(std::move(*nodes));
}

// Puts the fences and the parts between them into one flat row. The single guard covers the whole
// pair, and each part starts again with the font passed in, since parse_list changes only its own
// copy.
Result<Node> Parser::parse_left(const Token &t, Font font) {
  TEXMATH_TRY(guard, enter(t.offset));
  TEXMATH_TRY(open, parse_delimiter(t));
  Nodes row;
  if (!open->empty())
    row.push_back(stretchy_fence(*open, Form::prefix));
  while (true) {
    TEXMATH_TRY(body, parse_list(font));
    row.insert(row.end(), std::make_move_iterator(body->begin()),
               std::make_move_iterator(body->end()));
    if (!peek_is(CommandKind::middle))
      break;
    const Token &middle = take();
    TEXMATH_TRY(bar, parse_delimiter(middle));
    if (!bar->empty())
      row.push_back(stretchy_fence(*bar, Form::infix));
  }
  // Anything but \right that stopped the last list, be it }, & or the end of the input, is
  // reported at the \left that is still open.
  if (!peek_is(CommandKind::right))
    return fail(t.offset, "\\left without a matching \\right");
  const Token &right = take();
  TEXMATH_TRY(close, parse_delimiter(right));
  if (!close->empty())
    row.push_back(stretchy_fence(*close, Form::postfix));
  return Node{Row{std::move(row)}};
}

// An opening brace passes the first tests with no delimiter found, so the error can name it; a
// token such as } or the end counts as no delimiter at all. The view that is returned is copied by
// the callers when they build their operators.
Result<std::string_view> Parser::parse_delimiter(const Token &owner) {
  const Token &t = peek();
  const Symbol *delimiter = nullptr;
  if (t.kind == TokenKind::character)
    delimiter = find_delimiter_char(t.ch);
  else if (t.kind == TokenKind::command)
    delimiter = find_delimiter(t.name);
  else if (t.kind != TokenKind::begin_group)
    return fail(t.offset, concat("missing delimiter after \\", owner.name));
  if (!delimiter)
    return fail(t.offset, concat(describe(t), " is not a delimiter (after \\", owner.name, ")"));
  take();
  return delimiter->text;
}

Result<Node> Parser::parse_big(const Command &command, const Token &t) {
  TEXMATH_TRY(text, parse_delimiter(t));
  if (text->empty())
    return Node{Row{}};
  Operator op{std::string(*text), static_cast<Form>(command.variant), Stretch::stretchy};
  op.size = command.text;
  return Node{std::move(op)};
}

// Changes the symbol's own text, so scripts that follow attach to the negated symbol. The guard is
// needed because \not\not\not = recurses through parse_atom without a group or argument to count
// the depth.
Result<Node> Parser::parse_negation(const Token &t, Font font) {
  TEXMATH_TRY(guard, enter(t.offset));
  const Token &next = peek();
  if (next.kind != TokenKind::character && next.kind != TokenKind::command)
    return fail(next.offset, "missing symbol after \\not");
  TEXMATH_TRY(node, parse_atom(font));
  std::string *text = nullptr;
  if (auto *op = std::get_if<Operator>(&node->value))
    text = &op->text;
  else if (auto *id = std::get_if<Identifier>(&node->value))
    text = &id->text;
  if (!text)
    return fail(next.offset, "\\not must be followed by a symbol");
  // A relation with a negated form in the table is replaced by it. Otherwise the overlay is
  // appended, because a combining mark follows the character it modifies.
  const std::string_view negated = negated_relation(*text);
  if (negated.empty())
    *text += "\u0338"; // combining long solidus overlay
  else
    *text = negated;
  return std::move(*node);
}

Result<Node> Parser::parse_attach(const Command &command, const Token &t, Font font) {
  Attach attach;
  if (command.kind == CommandKind::extensible_arrow) {
    TEXMATH_TRY(under, parse_optional_argument(font));
    TEXMATH_TRY(over, parse_argument(font, t));
    attach.base.push_back(
        Node{Operator{std::string(command.text), Form::automatic, Stretch::stretchy}});
    attach.under = std::move(*under);
    attach.over = std::move(*over);
    return Node{std::move(attach)};
  }
  // The mark is written before the base: \overset{a}{b} puts a over b. Variant 0 means over and
  // any other value under.
  TEXMATH_TRY(mark, parse_argument(font, t));
  TEXMATH_TRY(base, parse_argument(font, t));
  attach.base = std::move(*base);
  (command.variant == 0 ? attach.over : attach.under) = std::move(*mark);
  return Node{std::move(attach)};
}

Result<Node> Parser::parse_accent(const Accent &accent, const Token &t, Font font) {
  TEXMATH_TRY(base, parse_argument(font, t));
  Nodes mark;
  mark.push_back(Node{Operator{std::string(accent.mark), Form::automatic,
                               accent.stretchy ? Stretch::stretchy : Stretch::fixed}});
  Attach attach;
  attach.base = std::move(*base);
  (accent.under ? attach.under : attach.over) = std::move(mark);
  (accent.under ? attach.accent_under : attach.accent_over) = !accent.brace;
  if (accent.brace)
    attach.limits = Limits::always;
  return Node{std::move(attach)};
}

Result<Node> Parser::parse_space(const Command &command, const Token &t) {
  switch (command.kind) {
  case CommandKind::text_space:
    return Node{Text{"\u00A0"}};
  case CommandKind::hspace:
  case CommandKind::kern: {
    if (command.kind == CommandKind::hspace && peek_is_char('*'))
      take();
    TEXMATH_TRY(width, read_dimension(t, command.kind == CommandKind::hspace));
    return Node{Space{std::move(*width)}};
  }
  default:
    return Node{Space{std::string(command.text)}};
  }
}

// Environments, \substack and the rows and cells they are made of.

namespace {

bool is_name_char(char32_t c) {
  return ascii::is_letter(c) || c == '*';
}

Node fenced(Node table, std::string_view open, std::string_view close) {
  if (open.empty() && close.empty())
    return table;
  Nodes row;
  if (!open.empty())
    row.push_back(Node{Operator{std::string(open), Form::prefix, Stretch::stretchy, false, true}});
  row.push_back(std::move(table));
  if (!close.empty())
    row.push_back(
        Node{Operator{std::string(close), Form::postfix, Stretch::stretchy, false, true}});
  return Node{Row{std::move(row)}};
}

} // namespace

Result<Node> Parser::parse_environment(const Token &t, Font font) {
  TEXMATH_TRY(guard, enter(t.offset));
  const std::size_t name_offset = peek().offset;
  TEXMATH_TRY(name, parse_environment_name(t));
  const Environment *environment = find_environment(*name);
  if (!environment)
    return fail(name_offset, concat("unknown environment ", *name));
  // The column specification comes before the rows, but parse_rows builds its own Table, so the
  // columns wait in this one until they can be moved over. For other layouts it stays empty.
  Table columns;
  if (environment->layout == TableLayout::array) {
    TEXMATH_TRY(layout, parse_column_layout(columns));
  }
  TEXMATH_TRY(table, parse_rows(font, true));
  const Token &end = peek();
  if (end.kind == TokenKind::end)
    return fail(t.offset, concat("missing \\end{", *name, "}"));
  if (!peek_is(CommandKind::end))
    return unexpected_token(end);
  take();
  TEXMATH_TRY(end_name, parse_environment_name(end));
  // The names must match exactly, star included, so \begin{align*} is not closed by \end{align}.
  if (*end_name != *name)
    return fail(end.offset, concat("\\begin{", *name, "} ended by \\end{", *end_name, "}"));
  table->layout = environment->layout;
  table->columns = std::move(columns.columns);
  table->rule_after_last_column = columns.rule_after_last_column;
  table->cells = environment->display ? CellStyle::display : CellStyle::text;
  Node node{std::move(*table)};
  if (environment->small) {
    Style style{{}, false, 1};
    style.children.push_back(std::move(node));
    node = Node{std::move(style)};
  }
  return fenced(std::move(node), environment->open, environment->close);
}

// Spaces before the brace are skipped, but inside it raw tokens are read, so a space in the name
// makes it invalid.
Result<std::string> Parser::parse_environment_name(const Token &owner) {
  const Token &open = peek();
  if (open.kind != TokenKind::begin_group)
    return fail(open.offset, concat("missing environment name after \\", owner.name));
  take();
  std::string name;
  while (peek_raw().kind == TokenKind::character && is_name_char(peek_raw().ch))
    name += static_cast<char>(tokens_[pos_++].ch);
  if (peek_raw().kind != TokenKind::end_group || name.empty())
    return fail(open.offset, concat("invalid environment name after \\", owner.name));
  ++pos_;
  return name;
}

// Each rule is remembered until the next column and stored as the rule before it; one left over at
// the end belongs after the last column. For {|lc|} that gives l with a rule, c without, and
// rule_after_last_column set. A doubled | counts once.
Result<void> Parser::parse_column_layout(Table &table) {
  const Token &open = peek();
  if (open.kind != TokenKind::begin_group)
    return fail(open.offset, "missing column specification for array");
  take();
  bool rule = false;
  while (true) {
    const Token &t = take();
    if (t.kind == TokenKind::end_group)
      break;
    if (t.kind == TokenKind::end)
      return fail(open.offset, "missing } to close the column specification");
    const char32_t c = t.kind == TokenKind::character ? t.ch : 0;
    if (c == '|') {
      rule = true;
      continue;
    }
    if (c != 'l' && c != 'c' && c != 'r') {
      const std::string what = t.kind == TokenKind::command ? concat("\\", t.name)
                               : c != 0                     ? utf8::encode(c)
                                                            : "token";
      return fail(t.offset, concat("unknown column type ", what, " in array"));
    }
    const auto align = c == 'l'   ? ColumnAlign::left
                       : c == 'r' ? ColumnAlign::right
                                  : ColumnAlign::center;
    table.columns.push_back({align, rule});
    rule = false;
  }
  if (table.columns.empty())
    return fail(open.offset, "empty column specification for array");
  table.rule_after_last_column = rule;
  return {};
}

Result<Node> Parser::parse_substack(const Token &t, Font font) {
  const Token &open = peek();
  if (open.kind != TokenKind::begin_group)
    return fail(open.offset, concat("missing argument for \\", t.name));
  take();
  TEXMATH_TRY(guard, enter(open.offset));
  TEXMATH_TRY(table, parse_rows(font, false));
  TEXMATH_TRY(closed, close_group(open));
  table->layout = TableLayout::gathered;
  table->cells = CellStyle::inherit;
  return Node{std::move(*table)};
}

// Reads rows up to a token it does not handle and leaves that token to the caller. Outside an
// environment & and \hline are such tokens, so they end the table there.
Result<Table> Parser::parse_rows(Font font, bool in_environment) {
  Table table;
  table.rows.emplace_back();
  while (true) {
    // Bound anew on each turn, because emplace_back may move the rows and leave an older reference
    // dangling.
    TableRow &row = table.rows.back();
    while (in_environment && peek_is(CommandKind::hline)) {
      const Token &hline = take();
      if (!row.cells.empty())
        return fail(hline.offset, "misplaced \\hline");
      row.rule_above = true;
    }
    TEXMATH_TRY(cell, parse_list(font));
    row.cells.push_back(std::move(*cell));
    if (in_environment && peek().kind == TokenKind::align_tab) {
      take();
      continue;
    }
    if (!peek_is(CommandKind::line_break))
      break;
    take();
    TEXMATH_TRY(spacing, skip_row_spacing());
    table.rows.emplace_back();
  }
  // A final \\ leaves an empty row that is not shown; an \hline after it
  // rules the bottom of the table.
  const TableRow &last = table.rows.back();
  // For empty input the size test keeps the single row, whose empty cell parse_formula then
  // returns.
  if (table.rows.size() > 1 && last.cells.size() == 1 && last.cells.front().empty()) {
    // Copied before pop_back, which destroys the row that last refers to.
    table.rule_below = last.rule_above;
    table.rows.pop_back();
  }
  return table;
}

Result<void> Parser::skip_row_spacing() {
  // Only a bracket right after \\ is its spacing argument; the space is
  // accepted and left to the renderer's own row spacing.
  const Token &t = peek_raw();
  if (t.kind != TokenKind::character || t.ch != '[')
    return {};
  ++pos_;
  std::string written;
  // Stops at ], at the end or at a token that cannot be part of a length. So a character found
  // after the loop can only be the closing ], and the check below needs to test only the kind.
  while (peek_raw().kind == TokenKind::space ||
         (peek_raw().kind == TokenKind::character && peek_raw().ch != ']')) {
    const Token &c = tokens_[pos_++];
    utf8::append(written, c.kind == TokenKind::space ? U' ' : c.ch);
  }
  if (peek_raw().kind != TokenKind::character || !css_length(written))
    return fail(t.offset, "invalid row spacing after \\\\");
  ++pos_;
  return {};
}

// Text mode: the argument of \text and its kin, with $...$ math inside, and
// the dimensions of the spacing commands.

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

// Runs on the same cursor as the math methods, so it can call parse_list for math between dollar
// signs and itself for a nested text command, whose style replaces the outer one. The guard limits
// that nesting; plain braces are counted in braces and cost no depth.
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
    if (c.kind != TokenKind::end)
      ++pos_;
    // Inside the switch, continue goes on to the next token, and break leads to the command
    // handling below it; only commands take that way.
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
      if (braces-- == 0) {
        flush(buffer, style, out);
        return out;
      }
      continue;
    case TokenKind::math_shift: {
      flush(buffer, style, out);
      TEXMATH_TRY(math, parse_list(Font::normal));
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

// parse_space asks for braces with hspace and for a bare length with kern. Both forms end in
// css_length, which decides whether the text is a length.
Result<std::string> Parser::read_dimension(const Token &owner, bool braced) {
  const Token &start = peek();
  std::string written;
  if (braced) {
    if (start.kind != TokenKind::begin_group)
      return fail(start.offset, concat("missing argument for \\", owner.name));
    take();
    // Any character is accepted up to the brace, since css_length judges the text afterwards;
    // another token, such as a command, ends the loop and fails the check for }.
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
    // peek has passed the leading spaces, so the loop starts on the first character of the length.
    // A space ends it, as does a character that is no lower-case letter once the unit has begun.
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
