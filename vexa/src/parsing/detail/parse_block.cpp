// Block tags and filter sections.
#include "vexa/src/parsing/detail/parser.h"

namespace vexa::parsing::detail {
namespace {

constexpr std::string_view endblock_end[] = {"endblock"};
constexpr std::string_view endfilter_end[] = {"endfilter"};

} // namespace

std::expected<parsing::Node, Error> Parser::parse_block(Span keyword) {
  // The whole stack is searched and not just its top, so a block inside an `if` that itself sits
  // in a for loop is refused too.
  for (const OpenTag &tag : open_tags_) {
    if (tag.kind == OpenTagKind::For || tag.kind == OpenTagKind::ComponentDefinition)
      return std::unexpected(open_tag_error(
          "Blocks cannot be written inside a " + std::string(tag.label) + ".", keyword, tag));
  }
  // While this entry is on the stack, at_child_top_level() is false, which is what lets a child
  // template put ordinary content inside its blocks.
  open_tags_.push_back(OpenTag{OpenTagKind::Block, keyword, "block"});
  VEXA_TRY(name, expect_name());
  const Span name_span = name->span;
  const std::string block_name(name->text());
  // The name is recorded before the body is parsed, so a nested block that reuses its parent's
  // name is caught as a duplicate.
  if (!block_names_.insert(block_name).second)
    return std::unexpected(fail("Template already contains a block named `" + block_name + "`"));
  VEXA_TRY(close, expect(TokenKind::TagEnd, "%}"));
  VEXA_TRY(body, parse_body(EndTest{endblock_end}));
  // parse_body has consumed the `{%` but only peeked at the end keyword, so `endblock` is taken
  // here.
  VEXA_TRY(endblock, advance());
  // Repeating the name after `endblock` is optional, but a repeated name must match. The `%}` that
  // follows is left unread for the caller.
  if (current_is(TokenKind::Ident)) {
    VEXA_TRY(closing, advance());
    if (closing->text() != block_name)
      return std::unexpected(fail("block was named `" + block_name +
                                  "` in the opening tag, found `" + std::string(closing->text()) +
                                  "` as name in the end tag"));
  }
  open_tags_.pop_back();
  return parsing::Node{parsing::Block{block_name, std::move(*body), name_span}};
}

// Filters of a set block (each after a `|`) or of a filter section (the first
// right after the keyword). Each applies to a placeholder none input spanning
// the token before the filter's name; the compiler feeds the captured body
// instead.
std::expected<std::vector<parsing::ExpressionPtr>, Error>
Parser::parse_filter_list(bool starts_with_filter) {
  std::vector<parsing::ExpressionPtr> filters;
  bool next = starts_with_filter;
  for (;;) {
    // Only the first filter of a section may come without a pipe. For `upper | trim`, the first
    // pass goes straight to `upper`, and the second needs the `|` before `trim`. When
    // starts_with_filter is false the list may be empty; when it is true at least one filter is
    // required.
    if (!next) {
      if (!current_is(TokenKind::Pipe))
        return filters;
      VEXA_TRY(pipe, advance());
    }
    next = false;
    VEXA_TRY(filter, parse_filter_call(parsing::make(parsing::Const{Value::none()}, last_span_)));
    filters.push_back(std::move(*filter));
  }
}

std::expected<parsing::Node, Error> Parser::parse_filter_section(Span keyword) {
  open_tags_.push_back(OpenTag{OpenTagKind::Named, keyword, "filter section"});
  VEXA_TRY(filters, parse_filter_list(true));
  VEXA_TRY(close, expect(TokenKind::TagEnd, "%}"));
  VEXA_TRY(body, parse_body(EndTest{endfilter_end}));
  VEXA_TRY(endfilter, advance());
  open_tags_.pop_back();
  return parsing::Node{parsing::FilterSection{std::move(*filters), std::move(*body)}};
}

} // namespace vexa::parsing::detail
