/*
 * Checks the component planner on small literal texts, through two helpers: plan() expects a plan,
 * failure() expects an error and returns its message with the text its span covers. Comparing
 * spans as cut text, not as numbers, keeps the expectations readable and checks the offsets as
 * well. Most tests are tables of cases, with the case text streamed into the expectations so that
 * a failing row can be found.
 */
#include "src/markdown/component/plan.h"

#include "src/markdown/testing/parse.h"

#include <gtest/gtest.h>

namespace zarvo::markdown {
namespace {

std::string_view cut(std::string_view text, SourceRange range) {
  return text.substr(range.start, range.end - range.start);
}

// Looks through two layers, the error and then the absent plan. Either one records a test failure
// and yields an empty plan, so callers assert the component count before they index into it.
ComponentPlan plan(std::string_view text) {
  auto planned = testing::plan_components(text);
  if (!planned) {
    ADD_FAILURE() << text << ": " << error_text(planned.error());
    return {};
  }
  if (!*planned) {
    ADD_FAILURE() << text << ": no plan";
    return {};
  }
  return std::move(**planned);
}

// The failure's text and the part of `text` its span covers.
std::pair<std::string, std::string> failure(std::string_view text) {
  auto planned = testing::plan_components(text);
  if (planned) {
    ADD_FAILURE() << "planned: " << text;
    return {};
  }
  return {error_text(planned.error()), std::string(cut(text, error_span(planned.error())))};
}

TEST(PlanMarkdownComponents, FindsComponentsAndBlanksTheirFences) {
  // Covers a carriage return after the opening line, closing runs one colon longer than their
  // openings, and a last closing line without a line feed, where the component's end is the text's
  // size.
  const std::string text = "# Title\n\n:::component[note kind = \"warning\" compact=true]\r\n"
                           "Some *body*.\n\n## Inside\n::::\nAfter.\n\n"
                           "::::component[docs.card]\nx\n:::::";
  const ComponentPlan p = plan(text);
  ASSERT_EQ(p.components.size(), 2u);
  const PlannedComponent &note = p.components[0];
  EXPECT_EQ(note.name, "note");
  EXPECT_EQ(cut(text, note.header), "note kind = \"warning\" compact=true");
  EXPECT_EQ(cut(text, note.body), "Some *body*.\n\n## Inside");
  EXPECT_EQ(text.substr(note.start, 3), ":::");
  EXPECT_EQ(text.substr(note.end, 6), "After.");
  EXPECT_TRUE(note.body_has_heading);
  // The expected map is in name order, not in the order written. The literal "warning" becomes a
  // string and not a bool, since variant conversion rules out pointer to bool.
  EXPECT_EQ(note.arguments, (ComponentArguments{{"compact", true}, {"kind", "warning"}}));
  const PlannedComponent &card = p.components[1];
  EXPECT_EQ(card.name, "docs.card");
  EXPECT_TRUE(card.arguments.empty());
  EXPECT_FALSE(card.body_has_heading);
  EXPECT_EQ(card.end, text.size());

  ASSERT_EQ(p.text.size(), text.size());
  EXPECT_EQ(p.text.substr(0, 9), "# Title\n\n");
  const std::size_t opening_end = text.find('\r');
  // "# Title\n\n" takes 9 bytes, so the opening line starts at 9. It turns into spaces up to the
  // carriage return, which stays.
  EXPECT_EQ(p.text.substr(9, opening_end - 9), std::string(opening_end - 9, ' '));
  EXPECT_EQ(p.text.substr(opening_end, 2), "\r\n");
  EXPECT_EQ(cut(p.text, note.body), cut(text, note.body));
  // The closing part starts at the line feed that ends the last body line: that line feed, four
  // blanked colons, and the closing line's own line feed.
  EXPECT_EQ(p.text.substr(note.body.end, note.end - note.body.end), "\n    \n");
}

TEST(PlanMarkdownComponents, NoComponentGivesNoPlan) {
  // The first text has no ":::" and leaves at the early exit; the others have one and reach the
  // line scan.
  for (std::string_view text : {
           "plain text\n", ":::picture\nalt = 'a'\nlight = 'asset:a.png'\n:::\n",
           "```\n:::component[x]\nbody\n:::\n```\n", "<div>\n:::component[x]\n</div>\n",
           "    :::component[x]\n",
           ":::component[x] \nbody\n:::\n", // a space after "]": ordinary text
       }) {
    auto planned = testing::plan_components(text);
    ASSERT_TRUE(planned) << text << ": " << error_text(planned.error());
    EXPECT_FALSE(*planned) << text;
  }
}

TEST(PlanMarkdownComponents, BodyFencesAndLongerColonRunsStayBody) {
  // Two ":::" lines stay body for different reasons: the first stands in a code fence, the second
  // is shorter than the opening run of four.
  const std::string text = "::::component[x]\n```\n:::\n:::component[y]\n```\n:::\n::::\n";
  const ComponentPlan p = plan(text);
  ASSERT_EQ(p.components.size(), 1u);
  EXPECT_EQ(cut(text, p.components[0].body), "```\n:::\n:::component[y]\n```\n:::");
}

TEST(PlanMarkdownComponents, ReadsArgumentValues) {
  const ComponentPlan p = plan(":::component[c n = 3 m = -2 f = 1.5 s = 'a b=c' t = \"q\\\"x y\"]\n"
                               "body\n:::\n");
  ASSERT_EQ(p.components.size(), 1u);
  // Equality also compares the alternative held, so 3 must be unsigned and -2 signed. In 's' the
  // space before "b=" looks like a separator but is quoted, and in 't' the escaped quote does not
  // end the value.
  EXPECT_EQ(p.components[0].arguments, (ComponentArguments{{"f", 1.5},
                                                           {"m", std::int64_t{-2}},
                                                           {"n", std::uint64_t{3}},
                                                           {"s", "a b=c"},
                                                           {"t", "q\"x y"}}));
}

TEST(PlanMarkdownComponents, RefusesMisplacedDirectives) {
  const std::string container = "Markdown block directives cannot appear inside a ";
  struct Case {
    std::string_view text;
    std::string_view container;
  } cases[] = {
      {"Text\n:::component[x]\nbody\n:::\n", "paragraph continuation"},
      {":::component[a]\nbody\n:::\n:::component[b]\nbody\n:::\n", "paragraph continuation"},
      {"- :::component[x]\n", "list item"},
      {"1. :::picture\n", "list item"},
      {"> :::render[x]\n", "block quote"},
      {"> - :::component[x]\n", "list item in a block quote"},
  };
  for (const Case &c : cases) {
    const auto [message, span] = failure(c.text);
    EXPECT_EQ(message, container + std::string(c.container) + " yet") << c.text;
    // The span begins at the first colon, past any list or quote marker, and stops before the line
    // feed.
    EXPECT_TRUE(span.starts_with(":::")) << c.text;
    EXPECT_EQ(span.find('\n'), std::string::npos) << c.text;
  }
  // After a heading or a blank line the directive opens a block of its own.
  EXPECT_EQ(plan("# Heading\n:::component[x]\nbody\n:::\n").components.size(), 1u);
}

TEST(PlanMarkdownComponents, RefusesBadComponents) {
  const std::string failed = "Markdown block component error: ";
  struct Case {
    std::string_view text;
    std::string_view message;
    std::string_view span;
  } cases[] = {
      {":::component[]\nb\n:::\n", "component name must be a Vexa component name", ""},
      {":::component[ x]\nb\n:::\n", "component name must be a Vexa component name", " x"},
      {":::component[a/b]\nb\n:::\n", "component name must be a Vexa component name", "a/b"},
      {":::component[x a =]\nb\n:::\n",
       "component arguments must use literal TOML scalar values, such as kind = \"warning\"",
       "x a ="},
      {":::component[x a = 1  b = 2]\nb\n:::\n",
       "component arguments must use literal TOML scalar values, such as kind = \"warning\"",
       "x a = 1  b = 2"},
      {":::component[x a = 1 a = 2]\nb\n:::\n",
       "component arguments must use literal TOML scalar values, such as kind = \"warning\"",
       "x a = 1 a = 2"},
      {":::component[x a = nan]\nb\n:::\n",
       "component arguments must be strings, numbers, or booleans", "x a = nan"},
      {":::component[x a = [1]]\nb\n:::\n",
       "component arguments must be strings, numbers, or booleans", "x a = [1]"},
      {":::component[x a = 2024-01-02]\nb\n:::\n",
       "component arguments must be strings, numbers, or booleans", "x a = 2024-01-02"},
      {":::component[x]", "Markdown block component directive has no closing fence",
       ":::component[x]"},
      {":::component[x]\nbody\n", "Markdown block component directive has no closing fence",
       ":::component[x]"},
      {"::::component[x]\nbody\n:::\n", "Markdown block component directive has no closing fence",
       "::::component[x]"},
      {":::component[x]\n\n:::component[y]\nb\n:::\n:::\n",
       "Markdown block component directives cannot nest", ":::component[y]"},
      {":::component[x]\n:::\n", "Markdown block components require an authored Markdown body", ""},
      {":::component[x]\n  \n:::\n", "Markdown block components require an authored Markdown body",
       "  "},
      {":::component[x]\ntext[^1]\n\n[^1]: note\n:::\n",
       "a Markdown block component body cannot define footnotes", "text[^1]\n\n[^1]: note"},
      {":::component[x]\na :render[m]`b`\n:::\n",
       "Markdown block component bodies cannot contain renderer requests", "a :render[m]`b`"},
      {":::component[x]\na :render[m] b\n:::\n",
       "Markdown block component bodies cannot contain renderer requests", "a :render[m] b"},
  };
  for (const Case &c : cases) {
    const auto [message, span] = failure(c.text);
    EXPECT_EQ(message, failed + std::string(c.message)) << c.text;
    EXPECT_EQ(span, c.span) << c.text;
  }
}

TEST(PlanMarkdownComponents, FootnoteLinesInCodeAreBody) {
  // Covers both kinds of code line the footnote check skips, the fenced one and the one indented
  // by four spaces.
  EXPECT_EQ(plan(":::component[x]\n```\n[^1]: a\n```\n    [^2]: b\n:::\n").components.size(), 1u);
}

} // namespace
} // namespace zarvo::markdown
