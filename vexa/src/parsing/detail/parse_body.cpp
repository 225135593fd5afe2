// Bodies: the loop that collects the nodes between a tag and its end keyword.
#include "vexa/src/parsing/detail/parser.h"

#include "lib/utf8/white_space.h"

namespace vexa::parsing::detail {
namespace {

constexpr std::string_view child_top_level_message =
    "This content would be ignored: only `extends`, `block` and `component` are allowed at the "
    "top level of a child template.";

} // namespace

bool Parser::at_child_top_level() const {
  // Tags that push onto open_tags_, such as blocks and component definitions, take their contents
  // out of the child template's top-level rule.
  return parent_.has_value() && open_tags_.empty();
}

BodyResult Parser::parse_body(const EndTest &end) {
  // The limit is tested before the counter moves, so a refused body leaves the depth unchanged.
  if (nesting_depth_ + 1 > max_nesting_depth)
    return std::unexpected(fail("The template nesting is too deep"));
  ++nesting_depth_;
  // The loop lives in its own function so that its early error returns still come back here and
  // the depth is lowered on success and failure alike.
  BodyResult body = collect_body(end);
  --nesting_depth_;
  return body;
}

BodyResult Parser::collect_body(const EndTest &end) {
  parsing::Body nodes;
  bool only_whitespace = true; // every node so far is whitespace-only text
  for (;;) {
    if (!current_)
      return std::unexpected(current_.error());
    // End of input ends the body without an error, even when an end tag was expected. The caller
    // has to notice the missing end tag, as parse_component_call_tag does.
    if (!*current_)
      return nodes;
    VEXA_TRY(token, advance());
    switch (token->kind) {
    case TokenKind::Content: {
      const std::string_view text = token->text();
      if (text.empty())
        break;
      // Whitespace between the blocks of a child template is allowed and still becomes a text
      // node; other text there is an error.
      const bool blank = utf8::trim_start_white_space(text).empty();
      if (!blank && at_child_top_level())
        return std::unexpected(fail_at(std::string(child_top_level_message), token->span));
      only_whitespace = only_whitespace && blank;
      nodes.push_back(parsing::Node{parsing::Text{std::string(text)}});
      break;
    }
    case TokenKind::VariableStart: {
      VEXA_TRY(expression, parse_whole_expression());
      VEXA_TRY(close, advance());
      if (close->kind != TokenKind::VariableEnd)
        return std::unexpected(found_but(*close, "expected }}."));
      // The check waits until the closing braces are read, so the error span covers the whole `{{
      // ... }}`.
      if (at_child_top_level())
        return std::unexpected(
            fail_at(std::string(child_top_level_message), join_spans(token->span, close->span)));
      only_whitespace = false;
      nodes.push_back(parsing::Node{parsing::Emit{std::move(*expression)}});
      break;
    }
    case TokenKind::TagStart: {
      // The keyword is only peeked at, so on a match the caller finds it as the next token and
      // consumes it itself.
      VEXA_TRY(keyword, peek());
      if (end.matches(**keyword))
        return nodes;
      VEXA_TRY(node, parse_tag(only_whitespace));
      VEXA_TRY(close, advance());
      if (close->kind != TokenKind::TagEnd)
        return std::unexpected(found_but(*close, "expected %}."));
      // A tag without a node adds nothing to the body, is exempt from the top-level check and
      // leaves only_whitespace as it was for the tags after it.
      if (!*node)
        break;
      // The tag has popped its own stack entry by now, so this tests the level the tag stands on
      // and not its inside.
      if (at_child_top_level() && !(*node)->is<parsing::Block>())
        return std::unexpected(
            fail_at(std::string(child_top_level_message), join_spans(token->span, close->span)));
      only_whitespace = false;
      nodes.push_back(std::move(**node));
      break;
    }
    default:
      return std::unexpected(found_but(*token, "expected content, `{{` or `{%`."));
    }
  }
}

} // namespace vexa::parsing::detail
