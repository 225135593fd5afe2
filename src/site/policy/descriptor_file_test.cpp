/*
 * Checks the descriptor schema from TOML text to result, without files or policy rules. A table of
 * inputs compares each outcome as one string that joins the message to the source text under its
 * span, so a misplaced label fails as clearly as a wrong message. A second test looks at the
 * values and spans that a successful reading keeps.
 */
#include "src/site/policy/descriptor_file.h"

#include "lib/toml/parse.h"

#include <gtest/gtest.h>

namespace zarvo::site {
namespace {

// "ok" or "<message> @ <the text at its span>".
std::string read(std::string_view text) {
  auto document = toml::parse(text);
  EXPECT_TRUE(document) << text;
  auto descriptor = read_directory_descriptor(document->root().as_value());
  if (descriptor) {
    return "ok";
  }
  // An error without a span becomes an empty one, so the result ends after the "@ " instead of
  // failing on an empty optional.
  const toml::Span span = descriptor.error().span.value_or(toml::Span{});
  return descriptor.error().message + " @ " +
         std::string(text.substr(span.start, span.end - span.start));
}

TEST(DescriptorFile, KeysAndTypes) {
  const std::string root_keys =
      ", expected one of `draft`, `title`, `description`, `summary`, `extra`, `metadata`, `pages`";
  const std::string page_keys = ", expected one of `template`, `collections`, `authors`, "
                                "`sitemap`, `toc`, `footnotes`, `metadata`";
  // The second case passes with a true `toc` and a number as `template` because the schema keeps
  // those values unchecked. The two cases starting with `title = 3` pin the byte order of keys:
  // `colour` sorts before `title`, so the unknown field wins, while `zone` sorts after it, so the
  // type error wins.
  const struct {
    const char *text;
    std::string expected;
  } cases[] = {
      {"", "ok"},
      {"draft = true\ntitle = \"T\"\n[pages]\ntoc = true\ntemplate = 5\n[pages.metadata]", "ok"},
      {"Title = \"News\"", "unknown field `Title`" + root_keys + " @ Title"},
      {"draft = true\nauthors = [\"Ann\"]", "unknown field `authors`" + root_keys + " @ authors"},
      {"title = 3\ncolour = \"red\"", "unknown field `colour`" + root_keys + " @ colour"},
      {"title = 3\nzone = \"red\"", "invalid type: integer `3`, expected a string @ 3"},
      {"pages = 3", "invalid type: integer `3`, expected struct RawPagePolicy @ 3"},
      {"[pages]\nauthors = [\"Ann\", 7]", "invalid type: integer `7`, expected a string @ 7"},
      {"[pages]\ncollections = \"blog\"",
       "invalid type: string \"blog\", expected a sequence @ \"blog\""},
      {"[pages]\nsitemap = \"no\"", "invalid type: string \"no\", expected a boolean @ \"no\""},
      {"[pages]\npublished = 1", "unknown field `published`" + page_keys + " @ published"},
      {"[metadata]\nfields = [\"title\"]", "unknown field `fields`, expected `required` @ fields"},
      {"metadata = true", "invalid type: boolean `true`, expected struct RawMetadataPolicy @ true"},
      {"[pages.metadata]\nrequired = [1.5]",
       "invalid type: floating point `1.5`, expected a string @ 1.5"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(read(c.text), c.expected) << c.text;
  }
}

TEST(DescriptorFile, KeepsValuesWithTheirSpans) {
  const std::string text = "title = \"T\"\nextra = { a = 1 }\n[pages]\ncollections = [\"blog\", "
                           "\"news\"]\nsitemap = false\n[pages.metadata]\n";
  auto document = toml::parse(text);
  auto descriptor = read_directory_descriptor(document->root().as_value());
  ASSERT_TRUE(descriptor);
  EXPECT_EQ(descriptor->title->value, "T");
  EXPECT_TRUE(descriptor->extra->is_table());
  ASSERT_TRUE(descriptor->pages);
  const auto &names = descriptor->pages->collections->value;
  ASSERT_EQ(names.size(), 2u);
  // The span of a list item includes its quotation marks, unlike the decoded value.
  EXPECT_EQ(text.substr(names[1].span.start, names[1].span.length()), "\"news\"");
  EXPECT_EQ(descriptor->pages->sitemap->value, false);
  ASSERT_TRUE(descriptor->pages->metadata);
  // An empty `[pages.metadata]` header still produces a policy, whose `required` list defaults to
  // empty.
  EXPECT_TRUE(descriptor->pages->metadata->required.value.empty());
  // The metadata table under `pages` must not leak into the root field of the same name.
  EXPECT_FALSE(descriptor->metadata);
}

} // namespace
} // namespace zarvo::site
