// Commands: symbols, Greek letters, accents and the built-in constructions.

#include "lib/texmath/detail/concat.h"
#include "lib/texmath/detail/parser.h"
#include "lib/utf8/utf8.h"

namespace texmath::detail {
namespace {

// The form is a parameter because the text alone does not settle it: a bar is a prefix after
// \left, a postfix after \right and an infix after \middle.
Node stretchy_fence(std::string_view text, Form form) {
  return Node{Operator{std::string(text), form, Stretch::stretchy, false, true}};
}

// \dfrac and \tfrac fix the style of their fraction.
Node with_fraction_style(Node node, FractionStyle style) {
  // A fraction that inherits its style gets no extra Style node around it.
  if (style == FractionStyle::inherit)
    return node;
  Style styled{{}, style == FractionStyle::display, 0};
  // Moved in afterwards because a braced initializer list would copy the node.
  styled.children.push_back(std::move(node));
  return Node{std::move(styled)};
}

// Joins the pieces of an operator name into one upright name when they are
// all characters, as they are for every name written in letters.
std::optional<std::string> joined_name(const Nodes &nodes) {
  // One node of another kind, such as a fraction or a large operator, makes the whole join fail.
  // Any Space becomes a thin space whatever its width, and an empty list gives an empty name, not
  // a failure.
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

// Used for the message of parse_delimiter, which gets here with a character, a command or an
// opening brace.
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

// The first table that knows the name wins, so a built-in construction takes precedence over an
// accent, a Greek letter or a symbol of the same name.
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

// The meaning of command.variant depends on the kind: it is cast to a TextStyle, Font,
// FractionStyle or Form, or compared with 0 in parse_attach. The command token itself is already
// consumed, so the helpers start at its first argument.
Result<Node> Parser::run_command(const Command &command, const Token &t, Font font) {
  switch (command.kind) {
  case CommandKind::fraction:
  case CommandKind::binomial:
    return parse_fraction(command, t, font);
  case CommandKind::sqrt: {
    // The source order is \sqrt[3]{x}, so the index has to be read before the radicand although
    // the node stores it second.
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
    // The command's font replaces the current one for this argument; the two are not combined.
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
    // \pmod{n} becomes one row: a 1em space, "(", "mod", a smaller space, the nodes of n, and ")".
    // The parentheses are fixed, so they do not grow with the argument.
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
  // Covers \right, \middle, \end, \hline and the row break, which are consumed by parse_left,
  // parse_environment or parse_rows. Meeting one here means it stands outside its construction.
  default:
    return unexpected_token(t);
  }
}

Result<Node> Parser::parse_fraction(const Command &command, const Token &t, Font font) {
  TEXMATH_TRY(numerator, parse_argument(font, t));
  TEXMATH_TRY(denominator, parse_argument(font, t));
  const auto style = static_cast<FractionStyle>(command.variant);
  // The last field is true for fractions and false for binomials, which share the rest of the
  // node.
  Node fraction{Fraction{std::move(*numerator), std::move(*denominator),
                         command.kind == CommandKind::fraction}};
  if (command.kind == CommandKind::fraction)
    return with_fraction_style(std::move(fraction), style);
  Nodes row;
  row.push_back(stretchy_fence("(", Form::prefix));
  row.push_back(std::move(fraction));
  row.push_back(stretchy_fence(")", Form::postfix));
  // The style goes around the whole row, so it applies to the parentheses as well as to what they
  // enclose.
  return with_fraction_style(Node{Row{std::move(row)}}, style);
}

Result<Node> Parser::parse_operator_name(const Token &t) {
  // \operatorname* takes limits like \lim.
  const bool starred = peek_is_char('*');
  // The star has to be consumed first, or it would be read as the argument.
  if (starred)
    take();
  TEXMATH_TRY(nodes, parse_argument(Font::upright, t));
  const Limits limits = starred ? Limits::display : Limits::beside;
  // The letters of \operatorname{sn} arrive as separate nodes and are merged into the single
  // identifier "sn", which can then carry the limits setting.
  if (auto name = joined_name(*nodes))
    return Node{Identifier{std::move(*name), false, true, limits}};
  return as_node(std::move(*nodes));
}

// Builds one flat row: \left( a \middle| b \right) gives "(", a, "|", b, ")". The delimiter "."
// has empty text and adds no fence. The guard is a local, so it is held until the whole group has
// been read.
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
    // parse_list returns at a token it leaves to its caller. A \middle starts another round;
    // anything else ends the loop and must be \right.
    if (!peek_is(CommandKind::middle))
      break;
    const Token &middle = take();
    TEXMATH_TRY(bar, parse_delimiter(middle));
    if (!bar->empty())
      row.push_back(stretchy_fence(*bar, Form::infix));
  }
  if (!peek_is(CommandKind::right))
    return fail(t.offset, "\\left without a matching \\right");
  const Token &right = take();
  TEXMATH_TRY(close, parse_delimiter(right));
  if (!close->empty())
    row.push_back(stretchy_fence(*close, Form::postfix));
  return Node{Row{std::move(row)}};
}

// Peeks first and takes the token only once it is known to be a delimiter. An empty result is a
// success, meaning the "." delimiter, so callers must test for it separately from failure.
Result<std::string_view> Parser::parse_delimiter(const Token &owner) {
  const Token &t = peek();
  const Symbol *delimiter = nullptr;
  if (t.kind == TokenKind::character)
    delimiter = find_delimiter_char(t.ch);
  else if (t.kind == TokenKind::command)
    delimiter = find_delimiter(t.name);
  else if (t.kind != TokenKind::begin_group)
    return fail(t.offset, concat("missing delimiter after \\", owner.name));
  // An opening brace also arrives here with a null pointer, so \left{ is told that "{" is not a
  // delimiter instead of that one is missing.
  if (!delimiter)
    return fail(t.offset, concat(describe(t), " is not a delimiter (after \\", owner.name, ")"));
  take();
  return delimiter->text;
}

Result<Node> Parser::parse_big(const Command &command, const Token &t) {
  TEXMATH_TRY(text, parse_delimiter(t));
  // \big. still has to return a node, so it gives an empty row.
  if (text->empty())
    return Node{Row{}};
  Operator op{std::string(*text), static_cast<Form>(command.variant), Stretch::stretchy};
  op.size = command.text;
  return Node{std::move(op)};
}

Result<Node> Parser::parse_negation(const Token &t, Font font) {
  TEXMATH_TRY(guard, enter(t.offset));
  const Token &next = peek();
  if (next.kind != TokenKind::character && next.kind != TokenKind::command)
    return fail(next.offset, "missing symbol after \\not");
  TEXMATH_TRY(node, parse_atom(font));
  // Points into the parsed node, so the change below is made in place and the node keeps its other
  // properties.
  std::string *text = nullptr;
  if (auto *op = std::get_if<Operator>(&node->value))
    text = &op->text;
  else if (auto *id = std::get_if<Identifier>(&node->value))
    text = &id->text;
  if (!text)
    return fail(next.offset, "\\not must be followed by a symbol");
  // An empty answer means there is no ready-made negated character. The overlay is then appended,
  // because a combining mark follows the character it modifies.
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
    // The bracketed text comes first in the source but goes below the arrow, as in
    // \xrightarrow[under]{over}.
    TEXMATH_TRY(under, parse_optional_argument(font));
    TEXMATH_TRY(over, parse_argument(font, t));
    attach.base.push_back(
        Node{Operator{std::string(command.text), Form::automatic, Stretch::stretchy}});
    attach.under = std::move(*under);
    attach.over = std::move(*over);
    return Node{std::move(attach)};
  }
  // The mark is written before the base, so the two arguments must be read in this order; variant
  // 0 puts the mark above, other values below.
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
    // \hspace* is accepted with the same width as \hspace. The star must go before the dimension
    // is read.
    if (command.kind == CommandKind::hspace && peek_is_char('*'))
      take();
    TEXMATH_TRY(width, read_dimension(t, command.kind == CommandKind::hspace));
    return Node{Space{std::move(*width)}};
  }
  default:
    return Node{Space{std::string(command.text)}};
  }
}

} // namespace texmath::detail
