// The tag parser and the control tags: if, for, set, include, extends, break,
// continue.
#include "vexa/src/parsing/detail/parser.h"

namespace vexa::parsing::detail {
namespace {

// Dispatches on the first token of a tag and builds the nodes for control tags. Bodies are read by
// parse_body, which is given a list of end words; the tag's method then finds the end word as the
// current token and consumes it. While a body is read, an entry in open_tags_ records the
// construct around it, which is how break, continue, extends and loop fields learn where they
// stand. For if, for, set, include and extends, the %} after the last token is left for the
// caller.
constexpr std::string_view if_ends[] = {"elif", "else", "endif"};
constexpr std::string_view endif_end[] = {"endif"};
constexpr std::string_view for_ends[] = {"else", "endfor"};
constexpr std::string_view endfor_end[] = {"endfor"};
constexpr std::string_view endset_end[] = {"endset"};

} // namespace

// An empty optional is success without a node: extends only records the parent, and a component
// definition goes to components_ instead of the surrounding body.
std::expected<std::optional<parsing::Node>, Error> Parser::parse_tag(bool only_whitespace_before) {
  VEXA_TRY(first, advance());
  const Span span = first->span;
  if (first->kind == TokenKind::Lt) {
    if (!current_is(TokenKind::Ident))
      return std::unexpected(
          fail_at("Found `<` but expected identifier after it for XML component call.", span));
    return parse_component_call_tag(span);
  }
  if (first->kind != TokenKind::Ident)
    return std::unexpected(fail_at("Unknown tag", span));
  const std::string_view keyword = first->text();
  if (keyword == "if")
    return parse_if();
  if (keyword == "for")
    return parse_for(span);
  if (keyword == "set" || keyword == "set_global")
    return parse_set(span, keyword == "set_global");
  if (keyword == "block")
    return parse_block(span);
  if (keyword == "break" || keyword == "continue")
    return parse_loop_control(keyword, span);
  if (keyword == "filter")
    return parse_filter_section(span);
  if (keyword == "include")
    return parse_include();
  if (keyword == "extends") {
    VEXA_TRY(done, parse_extends(only_whitespace_before));
    return std::nullopt;
  }
  if (keyword == "component") {
    VEXA_TRY(definition, parse_component_definition(span));
    components_.push_back(std::move(*definition));
    return std::nullopt;
  }
  return std::unexpected(fail_at("Unknown tag", span));
}

// An elif chain is read in a loop, not by recursion, so that a long chain
// cannot exhaust the stack; the result nests each elif in the else body of
// the branch before it.
std::expected<parsing::Node, Error> Parser::parse_if() {
  struct Branch {
    parsing::ExpressionPtr condition;
    parsing::Body body;
  };
  std::vector<Branch> branches;
  parsing::Body else_body;
  for (;;) {
    // last_span_ is the if keyword on the first round and the elif keyword on later ones, so a
    // note about an open tag points at the branch being read.
    open_tags_.push_back(OpenTag{OpenTagKind::If, last_span_, "if statement"});
    VEXA_TRY(condition, parse_whole_expression());
    VEXA_TRY(close, expect(TokenKind::TagEnd, "%}"));
    VEXA_TRY(body, parse_body(EndTest{if_ends}));
    branches.push_back(Branch{std::move(*condition), std::move(*body)});
    VEXA_TRY(next, peek());
    // if_ends names three words, so one that is neither elif nor else is taken as endif.
    const std::string_view word = (*next)->text();
    if (word == "elif") {
      // Each branch removes its entry before the next adds one, so a chain of any length occupies
      // a single place on the stack.
      open_tags_.pop_back();
      VEXA_TRY(elif, advance());
      continue;
    }
    if (word == "else") {
      VEXA_TRY(keyword, advance());
      VEXA_TRY(close_else, expect(TokenKind::TagEnd, "%}"));
      VEXA_TRY(rest, parse_body(EndTest{endif_end}));
      else_body = std::move(*rest);
    }
    open_tags_.pop_back();
    break;
  }
  VEXA_TRY(endif, advance());
  // Builds from the last branch outward. For if A, elif B, else C, the first round makes B with C
  // as its else body, and the second makes A with that node as its else body.
  for (auto it = branches.rbegin(); it != branches.rend(); ++it) {
    parsing::If node;
    node.condition = std::move(it->condition);
    node.body = std::move(it->body);
    node.else_body = std::move(else_body);
    // A moved-from container has unspecified contents, so it is emptied before reuse.
    else_body.clear();
    else_body.push_back(parsing::Node{std::move(node)});
  }
  // The loop above pushes a branch before it can break, so at least one node has been built.
  return std::move(else_body.front());
}

// expect_name accepts keywords as well, so names about to be bound need this extra check. role
// completes the error sentence and brings its own full stop.
std::expected<std::string, Error> Parser::parse_reserved_checked_name(std::string_view role) {
  VEXA_TRY(name, expect_name());
  if (is_reserved_keyword(name->text()))
    return std::unexpected(fail(std::string(name->text()) +
                                " is a reserved keyword of Vexa, it cannot be " +
                                std::string(role)));
  return std::string(name->text());
}

std::expected<parsing::Node, Error> Parser::parse_for(Span keyword) {
  open_tags_.push_back(OpenTag{OpenTagKind::For, keyword, "for loop"});
  parsing::For node;
  VEXA_TRY(first, parse_reserved_checked_name("used as a loop variable."));
  if (current_is(TokenKind::Comma)) {
    VEXA_TRY(comma, advance());
    VEXA_TRY(second, parse_reserved_checked_name("used as a loop variable."));
    node.key = std::move(*first);
    node.value = std::move(*second);
  } else {
    // A lone name is the value, and key keeps its default; with two names the first is the key, as
    // in for k, v in items.
    node.value = std::move(*first);
  }
  VEXA_TRY(in, expect_ident("in"));
  VEXA_TRY(iterable, parse_whole_expression());
  node.iterable = std::move(*iterable);
  VEXA_TRY(close, expect(TokenKind::TagEnd, "%}"));
  VEXA_TRY(body, parse_body(EndTest{for_ends}));
  node.body = std::move(*body);
  // Popped before the else body, which does not count as inside this loop: break and loop fields
  // there refer to an enclosing for, if there is one.
  open_tags_.pop_back();
  if (current_is_ident("else")) {
    VEXA_TRY(keyword_else, advance());
    VEXA_TRY(close_else, expect(TokenKind::TagEnd, "%}"));
    VEXA_TRY(else_body, parse_body(EndTest{endfor_end}));
    node.else_body = std::move(*else_body);
  }
  VEXA_TRY(endfor, advance());
  return parsing::Node{std::move(node)};
}

// The token after the name picks the form. {% set x = 1 %} gives a Set with an expression, while
// {% set x | f %} or a bare {% set x %} starts a SetBlock that reads its body up to endset.
std::expected<parsing::Node, Error> Parser::parse_set(Span keyword, bool global) {
  VEXA_TRY(name, parse_reserved_checked_name("assigned to."));
  const Span name_span = last_span_;
  VEXA_TRY(next, peek());
  const TokenKind kind = (*next)->kind;
  if (kind == TokenKind::Assign) {
    VEXA_TRY(assign, advance());
    VEXA_TRY(value, parse_whole_expression());
    return parsing::Node{parsing::Set{std::move(*name), std::move(*value), global}};
  }
  if (kind != TokenKind::TagEnd && kind != TokenKind::Pipe)
    return std::unexpected(fail_at("Invalid syntax for `set`: expecting an `=` followed by an "
                                   "expression or a `%}}`",
                                   name_span));
  VEXA_TRY(filters, parse_filter_list(false));
  VEXA_TRY(close, expect(TokenKind::TagEnd, "%}"));
  // The kind Named stops the search in parse_loop_control, so break in this body cannot reach a
  // loop around the set block.
  open_tags_.push_back(OpenTag{OpenTagKind::Named, keyword, "`set` block"});
  VEXA_TRY(body, parse_body(EndTest{endset_end}));
  open_tags_.pop_back();
  VEXA_TRY(endset, advance());
  return parsing::Node{
      parsing::SetBlock{std::move(*name), std::move(*filters), std::move(*body), global}};
}

// Takes only a string literal, so the name is known at parse time; its span is kept in the node.
std::expected<parsing::Node, Error> Parser::parse_include() {
  VEXA_TRY(name, expect(TokenKind::String, "string"));
  return parsing::Node{parsing::Include{std::string(name->text()), name->span}};
}

std::expected<void, Error> Parser::parse_extends(bool only_whitespace_before) {
  VEXA_TRY(name, expect(TokenKind::String, "string"));
  // Tested first, so a second extends is reported as a duplicate and not as misplaced.
  if (parent_)
    return std::unexpected(fail("Template is already extending `" + *parent_ + "`"));
  if (!only_whitespace_before)
    return std::unexpected(fail("`extends` needs to be the first tag of the template"));
  if (!open_tags_.empty())
    return std::unexpected(
        open_tag_error("`extends` cannot be nested in other tags.", last_span_, open_tags_.back()));
  parent_ = std::string(name->text());
  return {};
}

std::expected<parsing::Node, Error> Parser::parse_loop_control(std::string_view keyword,
                                                               Span span) {
  // Searches from the innermost tag outward. With for, if, break the if is passed over and the
  // loop found. With for, set block, break the set block is met first and refuses, while a loop
  // opened within the set block is met before it and accepted.
  for (auto it = open_tags_.rbegin(); it != open_tags_.rend(); ++it) {
    if (it->kind == OpenTagKind::For)
      return keyword == "break" ? parsing::Node{parsing::Break{}}
                                : parsing::Node{parsing::Continue{}};
    if (it->kind == OpenTagKind::Named)
      return std::unexpected(open_tag_error(
          std::string("`").append(keyword) + "` cannot be used inside a " + std::string(it->label),
          span, *it));
  }
  return std::unexpected(fail_at(std::string(keyword) + " can only be used in a for loop", span));
}

} // namespace vexa::parsing::detail
