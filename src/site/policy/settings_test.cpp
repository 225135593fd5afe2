/*
 * Runs the readers of the toc, footnotes, template and collection settings directly on short TOML
 * texts, with no files on disk. Most cases pair a text with one expected string: "ok" and the
 * result, or the message followed by the source text its label covers. `read` serves the single
 * settings and `check_names` the collection lists, and both pass failures to `failure`. A changed
 * message or a label that moves to different text therefore shows up as a plain string difference.
 */
#include "src/site/policy/collections.h"
#include "src/site/policy/content_settings.h"
#include "src/site/policy/template_setting.h"

#include "src/config/parse/values.h"

#include "lib/toml/parse.h"

#include <gtest/gtest.h>

namespace zarvo::site {
namespace {

// Serves only as the name shown in messages; the text is always passed beside it.
const std::filesystem::path shown = "content/en/_directory.toml";

// Gives the message and, after " @ ", the text under the first label. `text` must be the same text
// that was parsed, because the span is an offset and a length into it. An error without labels
// gives the message alone.
std::string failure(const errors::SiteError &error, std::string_view text) {
  std::string result = error.message();
  if (const auto labels = error.labels()) {
    const diagnostics::Span span = labels->front().span;
    result += " @ " + std::string(text.substr(span.offset, span.length));
  }
  return result;
}

// Reads the value of the key `key` of `text` with `reader`, giving "ok" and
// `describe` of the result, or the failure. A key at the root is read as a
// page file's, one in `pages` as a descriptor's.
template <class Reader, class Describe>
std::string read(std::string_view text, std::string_view key, Reader reader, Describe describe) {
  auto document = toml::parse(text);
  EXPECT_TRUE(document) << text;
  const DefinitionText file{shown, text};
  const toml::Table root = document->root();
  std::string table(key);
  // The root is tried first and `pages` second, so a text must hold the key in one of the two
  // places.
  std::optional<toml::Value> value = root.get(key);
  if (!value) {
    value = root.get("pages")->as_table().get(key);
    // The reader receives the full table name, `pages.toc` for instance, which it needs to tell
    // the table's own header line from others.
    table = "pages." + table;
  }
  auto result = reader(*value, file, table);
  return result ? "ok " + describe(*result) : failure(result.error(), text);
}

// Writes a table as its content name and level range, such as "body 1-6", so that levels filled in
// by default can be seen in the result.
std::string describe_toc(const TocSetting &setting) {
  if (std::holds_alternative<SettingDisabled>(setting)) {
    return "off";
  }
  const TocTable &table = std::get<TocTable>(setting);
  return table.content + " " + std::to_string(table.min_level) + "-" +
         std::to_string(table.max_level);
}

TEST(TocPolicy, FalseOrATable) {
  const std::string invalid = "invalid page content/en/_directory.toml: ";
  // Omitted levels become 1 and 6, and equal levels are allowed. The cases with two faults fix the
  // order of checks: a `min_level` of -1 is reported before the unknown `depth`, but a `min_level`
  // of 0 only after it. With `zeta` and `alpha` both unknown, `alpha` is named although it is
  // written second.
  const struct {
    const char *text;
    std::string expected;
  } cases[] = {
      {"toc = false", "ok off"},
      {"[toc]\ncontent = \"body\"", "ok body 1-6"},
      {"[toc]\ncontent = \"body\"\nmin_level = 3\nmax_level = 3", "ok body 3-3"},
      {"toc = true",
       invalid + "field `toc` accepts only false; use [toc] to configure a table of contents @ "
                 "true"},
      {"toc = \"yes\"", invalid + "field `toc` must be false or a [toc] table @ \"yes\""},
      {"toc = [1]", invalid + "field `toc` must be false or a [toc] table @ [1]"},
      {"toc = 1979-05-27", invalid + "field `toc` must be false or a [toc] table @ 1979-05-27"},
      {"[toc]\nmin_level = 2",
       invalid + "toc.content must be a string declared content name @ [toc]"},
      {"toc = { content = 3 }",
       invalid + "toc.content must be a string declared content name @ { content = 3 }"},
      {"[pages.toc]\ncontent = \"body text\"",
       invalid + "toc.content must be a simple declared content name @ content"},
      {"[pages]\ntoc = { content = \"body text\" }",
       invalid + "toc.content must be a simple declared content name @ { content = \"body "
                 "text\" }"},
      {"[toc]\ncontent = \"body\"\nmin_level = 4\nmax_level = 2",
       invalid + "toc.min_level must not exceed toc.max_level @ min_level"},
      {"[toc]\ncontent = \"body\"\nmin_level = 0\ndepth = 2",
       invalid + "unknown toc field \"depth\" @ depth"},
      {"[toc]\ncontent = \"body\"\nmin_level = -1\ndepth = 2",
       invalid + "toc.min_level must be an integer from 1 through 6 @ min_level"},
      {"[toc]\ncontent = \"body\"\nmin_level = \"2\"",
       invalid + "toc.min_level must be an integer from 1 through 6 @ min_level"},
      {"[toc]\ncontent = \"body\"\nmax_level = 300",
       invalid + "toc.max_level must be an integer from 1 through 6 @ max_level"},
      {"[toc]\ncontent = \"body\"\n\"max_level\" = 7",
       invalid + "toc.max_level must be an integer from 1 through 6 @ \"max_level\""},
      {"[toc]\ncontent = \"body\"\nzeta = 1\nalpha = 2",
       invalid + "unknown toc field \"alpha\" @ alpha"},
      {"[toc]\ncontent = \"body\"\n'min_level' = 9",
       invalid + "toc.min_level must be an integer from 1 through 6 @ 'min_level'"},
  };
  for (const auto &c : cases) {
    // The case's text is added to a failure, since all cases share this one line.
    EXPECT_EQ(read(c.text, "toc", read_toc_policy, describe_toc), c.expected) << c.text;
  }
}

// A failure about one key is labelled at the key only where the key starts
// a line of its table's own section, under a header written exactly
// [toc] (or [pages.toc] in a descriptor); every other way of writing the
// key labels the whole value.
TEST(TocPolicy, KeyLabelsOnlyInTheTablesOwnSection) {
  const std::string simple = "toc.content must be a simple declared content name @ ";
  const std::string level = "toc.min_level must be an integer from 1 through 6 @ ";
  const std::string unknown = "unknown toc field \"depth\" @ ";
  // Small differences decide the label. Spaces inside `[ toc ]` or a comment after `[pages.toc]`
  // stop the header from matching, so the label falls back to the header. A dotted `toc.content`
  // is labelled at `toc`. `min_level.x` makes the level a table, and `[toc.depth]` opens a section
  // of its own, so neither is a key line of the toc section. Indentation, quotes around the key
  // and a tab before the equals sign do no harm.
  const struct {
    const char *text;
    std::string expected; // the message and the labelled text
  } cases[] = {
      {"[toc]\ncontent = \"body text\"", simple + "content"},
      {"[pages.toc]\n  \"content\"\t= \"body text\"", simple + "\"content\""},
      {"toc = { content = \"body text\" }", simple + "{ content = \"body text\" }"},
      {"[pages]\ntoc = { content = \"body text\" }", simple + "{ content = \"body text\" }"},
      {"toc.content = \"body text\"", simple + "toc"},
      {"[pages]\ntoc.content = \"body text\"", simple + "toc"},
      {"[ toc ]\ncontent = \"body text\"", simple + "[ toc ]"},
      {"[pages.toc] # contents\ncontent = \"body text\"", simple + "[pages.toc]"},
      {"[toc]\ncontent = \"body\"\nmin_level.x = 1", level + "[toc]"},
      {"[toc]\ncontent = \"body\"\n[toc.depth]", unknown + "[toc]"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(read(c.text, "toc", read_toc_policy, describe_toc),
              "invalid page content/en/_directory.toml: " + c.expected)
        << c.text;
  }
}

// Follows the toc rules for `false` and for `content`, but has no levels: `min_level`, valid in a
// toc table, is an unknown field here. The name "9" shows that a string is not enough; it must
// also be a simple name.
TEST(FootnotesPolicy, FalseOrATableWithContentOnly) {
  const std::string invalid = "invalid page content/en/_directory.toml: ";
  auto describe = [](const FootnotesSetting &setting) {
    return std::holds_alternative<SettingDisabled>(setting)
               ? std::string("off")
               : std::get<FootnotesTable>(setting).content;
  };
  const struct {
    const char *text;
    std::string expected;
  } cases[] = {
      {"footnotes = false", "ok off"},
      {"[footnotes]\ncontent = \"body\"", "ok body"},
      {"footnotes = true", invalid + "field `footnotes` accepts only false; use [footnotes] to "
                                     "select a Markdown source @ true"},
      {"footnotes = 1", invalid + "field `footnotes` must be false or a [footnotes] table @ 1"},
      {"[footnotes]", invalid + "footnotes.content must be a string declared content name @ "
                                "[footnotes]"},
      {"[footnotes]\ncontent = \"9\"",
       invalid + "footnotes.content must be a simple declared content name @ content"},
      {"[footnotes]\ncontent = \"body\"\nmin_level = 1",
       invalid + "unknown footnotes field \"min_level\" @ min_level"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(read(c.text, "footnotes", read_footnotes_policy, describe), c.expected) << c.text;
  }
}

TEST(TemplateSetting, ALogicalPathOrFalse) {
  const std::string invalid = "invalid page content/en/_directory.toml: ";
  // One message covers every malformed name, so these cases differ only in the labelled value,
  // which is shown with its quotes as written.
  const std::string not_logical = "template names must be non-empty relative paths without '.', "
                                  "'..', or backslashes";
  auto describe = [](const TemplateSetting &setting) {
    return std::holds_alternative<TemplateDisabled>(setting)
               ? std::string("off")
               : std::get<TemplateChoice>(setting).name.spelling();
  };
  // A doubled slash is not an error: `a//b.html` is accepted and kept as `a/b.html`. A leading
  // slash, `..` and a backslash are refused. `false` is the only boolean with a meaning, so `true`
  // gets the same message as a number.
  const struct {
    const char *text;
    std::string expected;
  } cases[] = {
      {"template = \"layouts/post\"", "ok layouts/post"},
      {"template = \"a//b.html\"", "ok a/b.html"},
      {"template = false", "ok off"},
      {"template = \"../post\"", invalid + not_logical + " @ \"../post\""},
      {"template = \"/post\"", invalid + not_logical + " @ \"/post\""},
      {"template = \"\"", invalid + not_logical + " @ \"\""},
      {"template = 'a\\b'", invalid + not_logical + " @ 'a\\b'"},
      {"template = true", invalid + "field `template` must be a template name or `false` @ true"},
      {"template = 5", invalid + "field `template` must be a template name or `false` @ 5"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(read(
                  c.text, "template",
                  [](const toml::Value &value, const DefinitionText &file, std::string_view) {
                    // This reader takes no table name, so the lambda drops the third argument that
                    // `read` passes.
                    return read_template_setting(value, file);
                  },
                  describe),
              c.expected)
        << c.text;
  }
}

// The definitions are left at their defaults, as these tests vary only the names.
config::CollectionMap configured(std::initializer_list<const char *> names) {
  config::CollectionMap map;
  for (const char *name : names) {
    map.emplace(name, config::CollectionDefinition{});
  }
  return map;
}

// Returns "ok" and the accepted names in the order of the result, or the failure. The text must
// hold a root `collections` list of strings, because the parse and the list are used without a
// check.
std::string check_names(std::string_view text, const config::CollectionMap &collections) {
  auto document = toml::parse(text);
  const auto names = *config::read_list(*document->root().get("collections"), config::read_text);
  const auto source = std::make_shared<const diagnostics::DiagnosticSource>(
      diagnostics::DiagnosticSource{std::string(text), shown.string(), "TOML"});
  auto checked = check_configured_names(names.value, collections, {shown, text}, source);
  if (!checked) {
    return failure(checked.error(), text);
  }
  std::string result = "ok";
  for (const CollectionMembership &membership : *checked) {
    // Compares pointers: each membership must share the source object passed in, so that later
    // messages can quote the text.
    EXPECT_EQ(membership.source, source);
    result += " " + membership.name;
  }
  return result;
}

TEST(CollectionNames, ConfiguredSimpleAndOnce) {
  const std::string invalid = "invalid page content/en/_directory.toml: ";
  // The accepted names keep their written order, docs before blog, while the available collections
  // are listed by name, blog before docs. With nothing configured the message suggests adding a
  // table instead. `my-blog` is not configured either, yet the complaint is about its form, so the
  // form is checked first.
  const struct {
    const char *text;
    config::CollectionMap collections;
    std::string expected;
  } cases[] = {
      {"collections = []", {}, "ok"},
      {"collections = [\"docs\", \"blog\"]", configured({"blog", "docs"}), "ok docs blog"},
      {"collections = [\"news\"]",
       {},
       invalid + "collection \"news\" is not configured; add a [collections.news] table to "
                 "zarvo.toml @ \"news\""},
      {"collections = [\"news\"]", configured({"docs", "blog"}),
       invalid + "collection \"news\" is not configured; available collections: blog, docs @ "
                 "\"news\""},
      {"collections = [\"my-blog\"]", configured({"blog"}),
       invalid + "collection name \"my-blog\" must be a simple template identifier @ "
                 "\"my-blog\""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(check_names(c.text, c.collections), c.expected) << c.text;
  }
}

TEST(CollectionNames, ADuplicatePointsAtBothDeclarations) {
  // The two names are spelled alike and differ only in position: the first starts at offset 15,
  // the second at 23.
  const std::string text = "collections = [\"blog\", \"blog\"]";
  auto document = toml::parse(text);
  const auto names = *config::read_list(*document->root().get("collections"), config::read_text);
  const auto source = std::make_shared<const diagnostics::DiagnosticSource>(
      diagnostics::DiagnosticSource{text, shown.string(), "TOML"});
  auto checked = check_configured_names(names.value, configured({"blog"}), {shown, text}, source);
  // Stops the test here on success, since error() may be called only on a failed result.
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.error().message(), "collection \"blog\" is declared more than once");
  EXPECT_EQ(checked.error().code(), "zarvo::collection::duplicate_membership");
  EXPECT_EQ(failure(checked.error(), text),
            "collection \"blog\" is declared more than once @ \"blog\"");
  // The text under the label is the same for both names, so only the offset proves that the main
  // label is on the repeated one.
  EXPECT_EQ(checked.error().labels()->front().span.offset, text.rfind("\"blog\""));
  const auto related = checked.error().related();
  // The first declaration is attached as a separate related diagnostic with its own label, not as
  // a second label on the main error.
  ASSERT_EQ(related->size(), 1u);
  EXPECT_EQ(related->front()->message(), "first declaration of this collection membership");
  EXPECT_EQ(related->front()->labels()->front().span.offset, text.find("\"blog\""));
}

} // namespace
} // namespace zarvo::site
