/*
 * Pins down the scanner's answers on short texts. The component tests mostly go through the
 * `names` helper, which also checks that each reported span covers exactly its name. The last two
 * tests call identifier_end and find_function_calls directly.
 */
#include "src/template/source_syntax/scanner.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

// The returned views point into `text`; the tests pass string literals, which outlive them.
std::vector<std::string_view> names(std::string_view text) {
  std::vector<std::string_view> out;
  for (const NameSpan &found : scan_template_source(text)) {
    EXPECT_EQ(text.substr(found.offset, found.length), found.name);
    out.push_back(found.name);
  }
  return out;
}

using Names = std::vector<std::string_view>;

TEST(ScanTemplateSource, FindsComponentDefinitions) {
  const std::vector<NameSpan> card = scan_template_source("{% component Card(title) %}");
  ASSERT_EQ(card.size(), 1u);
  // The name starts after "{% " (3 bytes), "component" (9) and a space (1), hence offset 13.
  EXPECT_EQ(card[0], (NameSpan{"Card", 13, 4}));
  EXPECT_EQ(names("{%- component  docs.card -%}x{% endcomponent %}"), Names{"docs.card"});
  // The kind of tag does not matter, only its keyword.
  EXPECT_EQ(names("{{ component Foo }}"), Names{"Foo"});
  // The dash ends the keyword and is then dropped as whitespace control, so "x" is the name and
  // "A" is not read.
  EXPECT_EQ(names("{% component-x A %}"), Names{"x"});
  for (std::string_view text : {"{% component %}", "{% component (x) %}", "{% components A %}",
                                "{% component_x A %}", "{# component A #}"}) {
    EXPECT_EQ(names(text), Names{}) << text;
  }
}

TEST(ScanTemplateSource, HonoursRawBlocksCommentsAndUnclosedTags) {
  EXPECT_EQ(names("{% raw %}{% component A %}{% raw %}{% component B %}{%- endraw -%}"
                  "{% component C %}"),
            Names{"C"});
  // "{%}" does not close itself, as the closer is looked for after the opener; the tag runs to the
  // next "%}" and swallows A.
  EXPECT_EQ(names("100{%} of it {% component A %} {% component B %}"), Names{"B"});
  EXPECT_EQ(names("{#}{% component A %}"), Names{"A"});
  // The expression has no "}}", so the walk ends there and B is not reached.
  EXPECT_EQ(names("{% component A %}{{ x {% component B %}"), Names{"A"});
  EXPECT_EQ(names("{% component A %}{{ open"), Names{"A"});
}

TEST(ScanTemplateSource, TakesTheEarliestOpenerAfterLoneBraces) {
  // "{{%" opens an expression, because its first two braces match before "{%" can; its keyword is
  // "%".
  EXPECT_EQ(names("{ {x} {{% component A %}} {% component B %}"), Names{"B"});
  EXPECT_EQ(names("{{#}} {% component A %}"), Names{"A"});
  EXPECT_EQ(names("{#{% component A %}#}{% component B %}"), Names{"B"});
  // The statement opens first, so its keyword is "{#" and no comment begins.
  EXPECT_EQ(names("{%{# component A %} #}{% component B %}"), Names{"B"});
  EXPECT_EQ(names("{% component A %}{"), Names{"A"});
}

TEST(IdentifierEnd, StopsAtWhiteSpaceOrDash) {
  EXPECT_EQ(identifier_end("endraw -"), "endraw");
  EXPECT_EQ(identifier_end("extends\u00a0'a'"), "extends");
  EXPECT_EQ(identifier_end("-x"), std::nullopt);
  EXPECT_EQ(identifier_end(""), std::nullopt);
}

TEST(FindFunctionCalls, FindsOnlyRealCalls) {
  struct Case {
    std::string_view text;
    std::optional<std::size_t> at;
  } cases[] = {
      {" asset  (id='x') ", 1},
      {"x.asset(y)", 2},
      {"\u00e9asset(x)", std::nullopt},
      {"'asset(x)' ~ asset(y)", 13},
      {"\"a\\\"asset(\" asset(y)", 12},
      {"assets(x)", std::nullopt},
      {"my_asset(x)", std::nullopt},
      {"asset", std::nullopt},
      {"asset   ", std::nullopt},
      {"asset x asset(y)", 8},
      {"'unclosed asset(x)", std::nullopt},
  };
  for (const Case &c : cases) {
    // Offsets count bytes from the start of the text: in the fourth case the quoted string takes
    // 10 and " ~ " takes 3, so the call is at 13.
    EXPECT_EQ(find_function_calls(c.text, "asset"), c.at) << c.text;
  }
}

} // namespace
} // namespace zarvo::templates
