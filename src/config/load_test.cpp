/*
 * Loads small zarvo.toml texts from a temporary tree and checks what comes back: the error, as its
 * printed report or as its variant, or the validated configuration. The fixture writes a text to
 * disk first, so reading, parsing and validation run together. Expected spans are byte offsets
 * into the very text that was written, which is why the tests keep that text at hand.
 */
#include "src/config/load.h"

#include "src/diagnostics/report.h"
#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

namespace zarvo::config {
namespace {

// The smallest [i18n] the tests here build on. It opens a table, so a top-level key such as `kit =
// ...` has to be put before it; after it the key would read as i18n.kit.
const std::string english_i18n =
    "[i18n]\ndefault_locale = \"en\"\nlocales.en.direction = \"ltr\"\n";

class LoadSiteConfig : public ::testing::Test {
protected:
  std::filesystem::path write(const std::string &text) {
    files::testing::write_file(config_path(), text);
    return config_path();
  }
  std::filesystem::path config_path() const { return root_ / "zarvo.toml"; }

  std::expected<SiteConfig, ConfigError> load(const std::string &text) {
    write(text);
    return load_site_config(config_path(), root_);
  }

  // The report of loading `text`, as the entry point prints it.
  std::string report(const std::string &text) {
    auto config = load(text);
    if (config) {
      // A fatal assertion needs a void function, so an unexpected success is recorded here and an
      // empty report returned, which then fails the caller's comparison too.
      ADD_FAILURE() << "loaded:\n" << text;
      return {};
    }
    return diagnostics::render_report(config.error(), false);
  }

  // Declared before root_, whose initializer calls it: members are initialized in declaration
  // order.
  files::testing::TempTree tree_;
  const std::filesystem::path root_ = tree_.root();
};

TEST_F(LoadSiteConfig, AMissingFileIsReportedWithHelp) {
  auto config = load_site_config(config_path(), root_);
  ASSERT_FALSE(config);
  EXPECT_EQ(diagnostics::render_report(config.error(), false),
            "site configuration " + config_path().string() +
                " does not exist\n  help: create zarvo.toml with [i18n], default_locale, and "
                "locale direction tables");
}

TEST_F(LoadSiteConfig, UnreadableFilesCarryTheSystemError) {
  // 0xFF and 0xFE occur nowhere in valid UTF-8, so the file exists and yet cannot be taken as
  // text.
  write(std::string("\xff\xfe", 2));
  auto invalid_utf8 = load_site_config(config_path(), root_);
  ASSERT_FALSE(invalid_utf8);
  EXPECT_EQ(invalid_utf8.error().message(),
            "could not read configuration file " + config_path().string());
  ASSERT_NE(invalid_utf8.error().cause(), nullptr);
  EXPECT_EQ(invalid_utf8.error().code(), std::nullopt);

  // The file has to go first, because create_directory does not replace an existing file. Reading
  // the directory then fails with the system's own text for EISDIR.
  std::filesystem::remove(config_path());
  std::filesystem::create_directory(config_path());
  auto directory = load_site_config(config_path(), root_);
  ASSERT_FALSE(directory);
  EXPECT_NE(directory.error().cause()->message().find("Is a directory"), std::string::npos);
}

TEST_F(LoadSiteConfig, FailuresAreLabelledInTheConfigurationText) {
  EXPECT_EQ(report(""), "invalid configuration\n"
                        "  code: zarvo::config::invalid\n"
                        "  --> zarvo.toml:1:1\n"
                        "  |\n"
                        "1 |\n"
                        "  | ^ missing field `i18n`\n"
                        "  |");
  // The text also lacks [i18n], yet the unknown key is what gets reported, under six carets for
  // the six letters of `colour`.
  EXPECT_EQ(report("[site]\ncolour = 1\n"),
            "invalid configuration\n"
            "  code: zarvo::config::invalid\n"
            "  --> zarvo.toml:2:1\n"
            "  |\n"
            "2 | colour = 1\n"
            "  | ^^^^^^ unknown field `colour`, expected one of `base_path`, `origin`, "
            "`time_zone`\n"
            "  |");
  auto duplicate = load("a = 1\na = 2\n");
  ASSERT_FALSE(duplicate);
  const auto *invalid = std::get_if<ConfigError::Invalid>(&duplicate.error().variant());
  ASSERT_NE(invalid, nullptr);
  // The first line, `a = 1` with its newline, takes six bytes, so offset 6 is the second `a`, the
  // repeated key.
  EXPECT_EQ(invalid->diagnostic.span.offset, 6u);
  EXPECT_EQ(invalid->diagnostic.source_code.language, "TOML");
}

TEST_F(LoadSiteConfig, ReadsKitExtraSettingsOnlyFromTables) {
  // Ends inside the open [kit] table, so a following `extra = ...` line sets kit.extra.
  const std::string kit = english_i18n + "[kit]\nname = \"docs\"\n";
  const std::pair<std::string, std::string> refused[] = {
      {kit + "extra = { a = 1 }\n", "kit.extra must be a TOML table"},
      {kit + "extra = 5\n", "kit.extra must be a TOML table"},
      {"kit = { name = \"docs\" }\n" + english_i18n, "kit must be a TOML table"},
      {"kit = [\"docs\", \"^1\"]\n" + english_i18n, "kit must be a TOML table"},
      {kit + "[kit.extra]\nratio = nan\n", "kit extra floating-point values must be finite"},
      {kit + "[kit.extra]\nlist = [1, \"a\"]\n",
       "kit extra schema arrays must contain one TOML value type"},
  };
  for (const auto &[text, message] : refused) {
    auto config = load(text);
    ASSERT_FALSE(config) << text;
    const auto &invalid = std::get<ConfigError::Invalid>(config.error().variant());
    EXPECT_EQ(invalid.diagnostic.message, message) << text;
  }
  auto inline_kit = load("kit = { name = \"docs\" }\n" + english_i18n);
  const auto &span = std::get<ConfigError::Invalid>(inline_kit.error().variant()).diagnostic.span;
  // `kit = ` is six bytes and `{ name = "docs" }` is 17, so the span covers the whole inline
  // value, not the key.
  EXPECT_EQ(span.offset, 6u);
  EXPECT_EQ(span.length, 17u);

  auto without = load(kit);
  ASSERT_TRUE(without);
  EXPECT_TRUE(without->kit->extra.entries.empty());

  // A header and dotted keys give the same table. The empty list passes the one-type rule since it
  // has no elements to disagree.
  for (const std::string &extra : {kit + "[kit.extra]\ntitle = \"Docs\"\nlist = []\n",
                                   kit + "extra.title = \"Docs\"\nextra.list = []\n"}) {
    auto config = load(extra);
    ASSERT_TRUE(config) << extra;
    const KitExtraValue *title = config->kit->extra.find("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(std::get<std::string>(title->value), "Docs");
    EXPECT_EQ(extra.substr(title->span.offset, title->span.length), "\"Docs\"");
    EXPECT_EQ(config->kit->extra.find("list")->type_name(), "array");
  }
}

TEST_F(LoadSiteConfig, GivesTheValidatedPartsTheConfigurationText) {
  const std::string text =
      english_i18n + "[site]\norigin = \"https://e.org\"\n[collections.blog]\norder = \"id-asc\"\n"
                     "[markdown]\nextensions = [\"tables\"]\ntables.scroll_message = \"s\"\n"
                     "[feeds.news]\ncollection = \"blog\"\npath = \"a.xml\"\ntitle_key = \"t\"\n"
                     "[kit]\nname = \"docs\"\n";
  auto config = load(text);
  ASSERT_TRUE(config)
      << std::get<ConfigError::Invalid>(config.error().variant()).diagnostic.message;
  ASSERT_TRUE(config->markdown.tables->source);
  EXPECT_EQ(config->markdown.tables->source->name, "zarvo.toml");
  EXPECT_EQ(config->markdown.tables->source->text, text);
  EXPECT_EQ(config->kit->source->name, "zarvo.toml");
  // Checked for null first, since two null pointers would also satisfy the equality below, which
  // wants one source object shared by collections and feeds.
  ASSERT_NE(config->collections.at("blog").source, nullptr);
  EXPECT_EQ(config->collections.at("blog").source, config->feeds.at("news").source);
  EXPECT_FALSE(config->markdown.margin_footnotes);
}

} // namespace
} // namespace zarvo::config
