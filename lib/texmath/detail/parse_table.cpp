// Environments, \substack and the rows and cells they are made of.

#include "lib/ascii/ascii.h"
#include "lib/texmath/detail/concat.h"
#include "lib/texmath/detail/parser.h"
#include "lib/utf8/utf8.h"

namespace texmath::detail {
namespace {

// Admits ASCII only, which is what makes the narrowing cast to char in parse_environment_name
// lossless.
bool is_name_char(char32_t c) {
  return ascii::is_letter(c) || c == '*';
}

// Either side may be missing: cases has just an opening brace and rcases just a closing one. With
// neither, the table is returned without a row around it.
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
  // Holds the column specification, which comes before the rows, until parse_rows has made the
  // real table. For layouts other than array it stays empty.
  Table columns;
  if (environment->layout == TableLayout::array) {
    TEXMATH_TRY(spec, parse_column_spec(columns));
  }
  TEXMATH_TRY(table, parse_rows(font, true));
  const Token &end = peek();
  // Tested before the general case so that an unclosed environment is reported at its \begin, not
  // at the end of the source.
  if (end.kind == TokenKind::end)
    return fail(t.offset, concat("missing \\end{", *name, "}"));
  if (!peek_is(CommandKind::end))
    return unexpected_token(end);
  take();
  TEXMATH_TRY(end_name, parse_environment_name(end));
  // The names must match exactly, star included: align cannot be ended by align*.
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

Result<std::string> Parser::parse_environment_name(const Token &owner) {
  const Token &open = peek();
  if (open.kind != TokenKind::begin_group)
    return fail(open.offset, concat("missing environment name after \\", owner.name));
  take();
  std::string name;
  // Reads raw tokens so that a space is seen and ends the name; "{ matrix}" is therefore refused
  // as an empty name.
  while (peek_raw().kind == TokenKind::character && is_name_char(peek_raw().ch))
    name += static_cast<char>(tokens_[pos_++].ch);
  if (peek_raw().kind != TokenKind::end_group || name.empty())
    return fail(open.offset, concat("invalid environment name after \\", owner.name));
  ++pos_;
  return name;
}

Result<void> Parser::parse_column_spec(Table &table) {
  const Token &open = peek();
  if (open.kind != TokenKind::begin_group)
    return fail(open.offset, "missing column specification for array");
  take();
  // Remembers a bar until the next column claims it. In "|c|r" both columns get a rule before them
  // and none is left over; in "c|" the bar is still pending at the brace and becomes the rule
  // after the last column. Doubled bars count as one.
  bool rule = false;
  while (true) {
    const Token &t = take();
    if (t.kind == TokenKind::end_group)
      break;
    if (t.kind == TokenKind::end)
      return fail(open.offset, "missing } to close the column specification");
    // Other kinds of token become 0, which matches no column letter and so ends in the error
    // below.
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
  // With false, parse_rows consumes neither & nor \hline, so a substack has one cell per row.
  TEXMATH_TRY(table, parse_rows(font, false));
  TEXMATH_TRY(closed, close_group(open));
  table->layout = TableLayout::gathered;
  table->cells = CellStyle::inherit;
  return Node{std::move(*table)};
}

// Each row holds at least one cell, possibly empty, and there is at least one row. The loop stops
// at the first token that is no separator and leaves it for the caller to check.
Result<Table> Parser::parse_rows(Font font, bool in_environment) {
  Table table;
  table.rows.emplace_back();
  while (true) {
    // Fetched anew on each pass, because adding a row may move the vector's storage and invalidate
    // the reference.
    TableRow &row = table.rows.back();
    // Runs before each cell, so an \hline after & finds the row already started and is refused.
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
  if (table.rows.size() > 1 && last.cells.size() == 1 && last.cells.front().empty()) {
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
  while (peek_raw().kind == TokenKind::space ||
         (peek_raw().kind == TokenKind::character && peek_raw().ch != ']')) {
    const Token &c = tokens_[pos_++];
    utf8::append(written, c.kind == TokenKind::space ? U' ' : c.ch);
  }
  // The loop stops at "]" or at a token that is neither space nor character, such as the end of
  // the source. The second case fails here, as does text like "[x]" that is no dimension.
  if (peek_raw().kind != TokenKind::character || !css_length(written))
    return fail(t.offset, "invalid row spacing after \\\\");
  ++pos_;
  return {};
}

} // namespace texmath::detail
