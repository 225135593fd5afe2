// Site settings against the kit's [extra] schema, and the merged object.
#include "src/kit/extra/check.h"

#include "lib/json/writer.h"
#include "lib/toml/parse.h"

#include <gtest/gtest.h>

namespace zarvo::kit {
namespace {

// Schema and site values are parsed the same way and differ only in the mode given to the reader.
// When the reader refuses a table, the test is marked failed with the offending text and an empty
// table stands in for it.
config::KitExtraTable table(const std::string &text, config::KitExtraMode mode) {
  auto document = toml::parse(text);
  EXPECT_TRUE(document.has_value()) << text;
  auto read = config::read_kit_extra_table(document->root(), mode);
  EXPECT_TRUE(read.has_value()) << text;
  return read ? std::move(*read) : config::KitExtraTable{};
}

// Passed to each check in these tests. Failures compares its name with the one in the diagnostic,
// to see that the source handed in is the one handed back.
const DiagnosticSource source{"", "zarvo.toml", "TOML"};

// The schema comes first and the site's values second; both are plain strings, so swapped
// arguments still compile. "kit.extra" is the prefix that messages put before a key: an undeclared
// b is reported as kit.extra.b.
std::expected<config::KitExtraTable, ExtraDiagnostic> check(const std::string &schema,
                                                            const std::string &values) {
  return check_kit_extra_settings(table(schema, config::KitExtraMode::schema),
                                  table(values, config::KitExtraMode::values), source, "kit.extra");
}

TEST(KitExtraSettings, MergesSiteValuesOverDefaults) {
  const std::string schema = "title = \"Docs\"\nsize = 3\nratio = 1.5\non = true\n"
                             "day = 2026-01-02\nlinks = [\"a\"]\n[theme]\naccent = \"red\"\n"
                             "dark = false\n";
  // Overrides three of the defaults at different depths. Inside theme only accent is given, so
  // dark must survive from the schema: tables merge key by key, while the array is replaced as a
  // whole. An empty array is accepted against a schema array of strings, as it has no entry to
  // disagree.
  auto merged = check(schema, "size = 4\nlinks = []\ntheme = { accent = \"blue\" }\n");
  ASSERT_TRUE(merged.has_value()) << merged.error().message;
  auto json = json::to_string(kit_extra_to_structured(*merged));
  ASSERT_TRUE(json.has_value());
  // Keys come out in sorted order at both levels, whatever the order in the TOML text, and the
  // date becomes a JSON string.
  EXPECT_EQ(*json, R"({"day":"2026-01-02","links":[],"on":true,"ratio":1.5,"size":4,)"
                   R"("theme":{"accent":"blue","dark":false},"title":"Docs"})");
  auto empty = check("", "");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(kit_extra_to_structured(*empty), structured::StructuredValue::Object{});
}

TEST(KitExtraSettings, Failures) {
  const std::string undeclared_help =
      "remove this setting, or add it to the selected kit's [extra] schema";
  const std::string type_help = "use the TOML value type declared by the selected kit";
  // Each case breaks one rule, except the last, which breaks two to show which is reported.
  // Numbers are not converted in either direction: 3.5 is refused for an integer and 2 for a
  // float.
  const struct {
    std::string schema;
    std::string values;
    std::string message;
    std::string help;
  } cases[] = {
      {"a = 1\n", "b = 1\n", "kit.extra.b is not declared by the selected kit", undeclared_help},
      {"[theme]\nbg = \"x\"\n", "[theme]\naccent = \"red\"\n",
       "kit.extra.theme.accent is not declared by the selected kit", undeclared_help},
      {"[theme]\n", "[theme]\naccent = \"red\"\n",
       "kit.extra.theme.accent is not declared by the selected kit", undeclared_help},
      {"n = 3\n", "n = 3.5\n", "kit.extra.n must remain a integer, matching the kit schema",
       type_help},
      {"f = 1.0\n", "f = 2\n", "kit.extra.f must remain a float, matching the kit schema",
       type_help},
      {"d = 2026-01-01\n", "d = \"2026-01-01\"\n",
       "kit.extra.d must remain a datetime, matching the kit schema", type_help},
      {"l = [\"a\"]\n", "l = \"a\"\n", "kit.extra.l must remain a array, matching the kit schema",
       type_help},
      {"t = { a = 1 }\n", "t = 1\n", "kit.extra.t must remain a table, matching the kit schema",
       type_help},
      {"l = [\"a\"]\n", "l = [1, 2]\n",
       "kit.extra.l array entries must be string, matching the kit schema",
       "replace the entry with the schema's TOML value type"},
      // Keys in byte order, not file order.
      {"a = 1\nb = 1\n", "b = \"x\"\na = \"y\"\n",
       "kit.extra.a must remain a integer, matching the kit schema", type_help},
  };
  for (const auto &c : cases) {
    auto checked = check(c.schema, c.values);
    // The assertion ends the test at once, since the lines below read error(), which exists only
    // on a failed check. A wrong message or help text lets the remaining cases run.
    ASSERT_FALSE(checked.has_value()) << c.values;
    EXPECT_EQ(checked.error().message, c.message);
    EXPECT_EQ(checked.error().help, c.help);
    EXPECT_EQ(checked.error().source_code.name, "zarvo.toml");
  }
}

TEST(KitExtraSettings, FailureIsPlacedOnTheOffendingValue) {
  const std::string values = "l = [1, 2]\n";
  auto checked = check("l = [\"a\"]\n", values);
  ASSERT_FALSE(checked.has_value());
  const Span span = checked.error().span;
  // Both entries have the wrong type, and the span picks out the first one alone: offset 5, length
  // 1 in the values text.
  EXPECT_EQ(values.substr(span.offset, span.length), "1");
}

// The two ways of writing a table in TOML must count as the same type, or a site could not use the
// short form against a schema with a [theme] header.
TEST(KitExtraSettings, InlineSiteTableMatchesStandardSchemaTable) {
  auto merged = check("[theme]\naccent = \"red\"\n", "theme = { accent = \"blue\" }\n");
  ASSERT_TRUE(merged.has_value());
}

} // namespace
} // namespace zarvo::kit
