// Loading a kit from a site tree: each check in order, and what a loaded
// kit carries.
#include "src/kit/load.h"

#include "lib/json/writer.h"
#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

namespace zarvo::kit {
namespace {

using files::testing::TempTree;

// Ends in a newline and has no table header, so tests can append top-level keys as well as tables
// to it.
const std::string kManifest = "name = \"docs\"\nversion = \"1.4.0\"\nzarvo = \">=0.10\"\n"
                              "message_prefix = \"docs-\"\n";

// A site whose kit docs loads, with `manifest` as its kit.toml.
struct Site {
  TempTree tree;
  // The span is where "docs" with its quotes lies in `[kit]\nname = "docs"\n`: 6 characters for
  // the first line and 7 for `name = ` make 13, and the quoted name is 6 long. The source's own
  // text is empty, since the loader just hands it on to diagnostics.
  config::KitSelection selection{
      .name = "docs", .name_span = {13, 6}, .source = DiagnosticSource{"", "zarvo.toml", "TOML"}};

  explicit Site(const std::string &manifest = kManifest) {
    tree.file("kits/docs/kit.toml", manifest);
    // The least a reference site needs. Without this file a load whose manifest and versions pass
    // would still fail.
    tree.file("kits/docs/site/zarvo.toml", "[kit]\nname = \"docs\"\n");
  }

  // The display root is the site root, which gives diagnostics names such as kits/docs/kit.toml.
  std::expected<SelectedKit, KitError> load() const {
    return load_selected_kit(tree.root(), selection, tree.root());
  }

  // The message of the load's failure.
  std::string failure() const {
    // An unexpected success is recorded as a test failure and yields an empty message, so the
    // caller can go on with its remaining cases.
    auto kit = load();
    if (kit) {
      ADD_FAILURE() << "loaded";
      return {};
    }
    return kit.error().message();
  }
};

TEST(LoadSelectedKit, LoadsAKitWithItsPathsSurfaceAndSettings) {
  // The tables come after the top-level keys of kManifest, because in TOML keys that follow a
  // header belong to that table.
  Site site(kManifest + "[public]\nassets = [\"assets/kit.css\"]\n"
                        "components = [\"docs.callout\"]\n[extra]\ntitle = \"Docs\"\n");
  auto kit = site.load();
  ASSERT_TRUE(kit.has_value()) << kit.error().message();
  const Path root = site.tree.root() / "kits/docs";
  EXPECT_EQ(kit->paths.root, root);
  EXPECT_EQ(kit->paths.manifest, root / "kit.toml");
  EXPECT_EQ(kit->paths.licenses, root / "LICENSES");
  EXPECT_EQ(kit->paths.site, root / "site");
  EXPECT_EQ(kit->name, "docs");
  EXPECT_EQ(kit->message_prefix, "docs-");
  EXPECT_EQ(semver::to_string(kit->version), "1.4.0");
  EXPECT_EQ(kit->manifest_source.name, "kits/docs/kit.toml");
  EXPECT_EQ(kit->public_surface.assets.at(0).path.spelling(), "assets/kit.css");
  EXPECT_EQ(kit->public_surface.components.at(0).name, "docs.callout");
  // The span includes the quotes, so the text cut out with it is "docs" in quotes and not the bare
  // name.
  const Span name = kit->name_span;
  EXPECT_EQ(kit->manifest_source.text.substr(name.offset, name.length), "\"docs\"");
  // The selection sets no extra values, so the schema's own value comes out as the default.
  EXPECT_EQ(json::to_string(kit->extra).value(), R"({"title":"Docs"})");
}

// Each case spoils one thing in a tree that would load, so the message shows which check caught
// it. The cases run from the kit folder through the manifest to the reference site.
TEST(LoadSelectedKit, FolderAndManifestInspection) {
  const struct {
    std::function<void(TempTree &)> arrange;
    std::string message; // after the site root
  } cases[] = {
      {[](TempTree &t) { std::filesystem::remove_all(t / "kits"); },
       "selected kit directory $/kits/docs is missing"},
      {[](TempTree &t) {
         // The link leads to a complete kit folder, so the refusal comes from the link itself and
         // not from what it points to.
         std::filesystem::rename(t / "kits/docs", t / "real");
         t.link("kits/docs", t / "real");
       },
       "selected kit directory $/kits/docs is a symbolic link"},
      {[](TempTree &t) {
         // The folder has to go first, as a plain file cannot take the path of an existing
         // directory.
         std::filesystem::remove_all(t / "kits/docs");
         t.file("kits/docs");
       },
       "selected kit path $/kits/docs is not a directory"},
      {[](TempTree &t) { std::filesystem::remove(t / "kits/docs/kit.toml"); },
       "kit manifest $/kits/docs/kit.toml is missing"},
      {[](TempTree &t) {
         std::filesystem::remove(t / "kits/docs/kit.toml");
         t.folder("kits/docs/kit.toml");
       },
       "kit manifest $/kits/docs/kit.toml is not a regular file"},
      {[](TempTree &t) {
         // As with the folder, the link's target is a good manifest, and the link alone is the
         // reason for the error.
         std::filesystem::rename(t / "kits/docs/kit.toml", t / "kit.toml");
         t.link("kits/docs/kit.toml", t / "kit.toml");
       },
       "kit manifest $/kits/docs/kit.toml is a symbolic link"},
      {[](TempTree &t) { t.file("kits/docs/kit.toml", "name = \"\xff\"\n"); },
       "could not read kit manifest $/kits/docs/kit.toml"},
      {[](TempTree &t) { std::filesystem::remove_all(t / "kits/docs/site"); },
       "kit reference site $/kits/docs/site is missing"},
      {[](TempTree &t) { std::filesystem::remove(t / "kits/docs/site/zarvo.toml"); },
       "kit reference configuration $/kits/docs/site/zarvo.toml is missing"},
      {[](TempTree &t) {
         std::filesystem::remove(t / "kits/docs/site/zarvo.toml");
         t.folder("kits/docs/site/zarvo.toml");
       },
       "kit reference configuration $/kits/docs/site/zarvo.toml is not a regular file"},
      {[](TempTree &t) {
         std::filesystem::remove_all(t / "kits/docs/site");
         t.file("kits/docs/site");
       },
       "kit reference site $/kits/docs/site is not a directory"},
  };
  for (const auto &c : cases) {
    Site site;
    c.arrange(site.tree);
    std::string expected = c.message;
    // Stands in the real root for the $ of the expected text, as the root is known only once the
    // tree exists. Each message holds exactly one $.
    expected.replace(expected.find('$'), 1, site.tree.root().string());
    EXPECT_EQ(site.failure(), expected);
  }
}

// The manifest's value checks, as "invalid kit manifest" with the inner
// message and the text under its label.
TEST(LoadSelectedKit, ManifestValueChecksInOrder) {
  // The end of a manifest for cases that need a name or version of their own. Its values are good,
  // so the fault lies in the lines before it.
  const std::string rest = "zarvo = \">=0.10\"\nmessage_prefix = \"p\"\n";
  const struct {
    std::string manifest;
    // Compared as a prefix: messages that end in a colon leave the parser's wording open, and an
    // empty one accepts whatever text comes.
    std::string message;
    // The exact text that the error's span must cut out of the manifest, with quotes where the
    // value is a string.
    std::string at;
  } cases[] = {
      {"", "missing field `name`", ""},
      {kManifest + "[extra\n", "", "\n"}, // the TOML reader's own message and place
      {kManifest + "extra = 5\n", "kit extra must be a TOML table", "5"},
      {kManifest + "extra = { a = 1 }\n", "kit extra must be a TOML table", "{ a = 1 }"},
      {kManifest + "[extra]\nl = []\n", "kit extra schema arrays must not be empty", "[]"},
      {kManifest + "[extra]\nf = nan\n", "kit extra floating-point values must be finite", "nan"},
      {"name = \"my-kit\"\nversion = \"1.0\"\n" + rest,
       "kit name \"my-kit\" must be a simple identifier", "\"my-kit\""},
      {"name = \"docs\"\nversion = \"1.0\"\n" + rest,
       "kit version \"1.0\" must be a semantic version: ", "\"1.0\""},
      {"name = \"docs\"\nversion = \"1.0.0\"\nzarvo = \"0.10 x\"\nmessage_prefix = \"p\"\n",
       "kit zarvo requirement \"0.10 x\" must be a semantic-version requirement: ", "\"0.10 x\""},
      // An empty prefix is reported before a bad public asset.
      {"name = \"docs\"\nversion = \"1.0.0\"\nzarvo = \"*\"\nmessage_prefix = \"\"\n"
       "public.assets = [\"css/a.css\"]\n",
       "kit message_prefix must not be empty", "\"\""},
      {kManifest + "public.templates = [\"../a.html\"]\npublic.assets = [\"x\"]\n",
       "public template path \"../a.html\" must be a non-empty portable relative path",
       "\"../a.html\""},
      {kManifest + "public.assets = [\"css/a.css\"]\n",
       "public asset path \"css/a.css\" must begin with \"assets\"/", "\"css/a.css\""},
      {kManifest + "public.components = [\"blog.x\"]\n",
       "public component \"blog.x\" must use the kit component namespace \"docs.\"", "\"blog.x\""},
  };
  for (const auto &c : cases) {
    Site site(c.manifest);
    auto kit = site.load();
    ASSERT_FALSE(kit.has_value()) << c.manifest;
    // get_if with an assertion is used so that an error of another kind fails with its message,
    // where std::get would throw.
    const auto *manifest = std::get_if<KitManifestError>(&kit.error().variant());
    ASSERT_NE(manifest, nullptr) << kit.error().message();
    const auto &record = std::get<ManifestDiagnostic>(manifest->variant());
    EXPECT_TRUE(record.message.starts_with(c.message)) << record.message;
    EXPECT_EQ(record.source_code.name, "kits/docs/kit.toml");
    EXPECT_EQ(record.source_code.text.substr(record.span.offset, record.span.length), c.at)
        << c.manifest;
  }
}

// The folder is still kits/docs and just the name inside kit.toml differs, so the files are found
// and the names are what clash.
TEST(LoadSelectedKit, NameMismatchPointsAtBothFiles) {
  Site site("name = \"blog\"\nversion = \"1.4.0\"\nzarvo = \">=0.10\"\nmessage_prefix = \"p\"\n");
  auto kit = site.load();
  ASSERT_FALSE(kit.has_value());
  const auto &record = std::get<NameMismatchDiagnostic>(kit.error().variant());
  EXPECT_EQ(kit.error().message(), "selected kit \"docs\" does not match manifest kit \"blog\"");
  // The selection's span arrives unchanged from the Site fixture.
  EXPECT_EQ(record.span, (Span{13, 6}));
  ASSERT_EQ(record.manifest.size(), 1u);
  // In the manifest `name = ` takes 7 characters, and "blog" with its quotes takes 6.
  EXPECT_EQ(record.manifest[0].span, (Span{7, 6}));
  EXPECT_EQ(record.manifest[0].label, "kit manifest name declared here");
}

TEST(LoadSelectedKit, VersionsMatchInBothDirections) {
  const auto with = [](std::string version, std::string zarvo) {
    return "name = \"docs\"\nversion = \"" + version + "\"\nzarvo = \"" + zarvo +
           "\"\nmessage_prefix = \"p\"\n";
  };
  // A pre-release needs a requirement that names one: 1.5.0-beta.1 is refused by ^1.4 although its
  // number is higher, and accepted by >=1.5.0-beta. In the last case both directions fail, which
  // shows that the site's requirement is reported first.
  const struct {
    std::string manifest;
    // Without a value the selection keeps no version, and the kit's requirement on the program is
    // the one under test.
    std::optional<std::string> site_requirement;
    std::string failure; // empty: loads
  } cases[] = {
      {with("1.4.0", "^0.9"), std::nullopt,
       "running Zarvo version 0.10.1 does not satisfy kit requirement \"^0.9\""},
      {with("1.4.0", ">=0.10"), std::nullopt, ""},
      {with("1.4.0", "0.10"), std::nullopt, ""},
      {with("1.4.0", "*"), "^2",
       "installed kit version 1.4.0 does not satisfy site requirement \"^2\""},
      {with("1.4.0", "*"), " 1.4 ,<2", ""},
      {with("1.5.0-beta.1", "*"), "^1.4",
       "installed kit version 1.5.0-beta.1 does not satisfy site requirement \"^1.4\""},
      {with("1.5.0-beta.1", "*"), ">=1.5.0-beta", ""},
      // The site's requirement is checked first.
      {with("1.0.0", "^0.9"), "^2",
       "installed kit version 1.0.0 does not satisfy site requirement \"^2\""},
  };
  for (const auto &c : cases) {
    Site site(c.manifest);
    if (c.site_requirement) {
      site.selection.version = semver::parse_requirement(*c.site_requirement).value();
      // A mismatch without a span would give a different error from the one expected. The numbers
      // are not compared here, so they need not fit a text.
      site.selection.version_span = Span{30, 4};
    }
    auto kit = site.load();
    // One comparison serves both outcomes: a load that succeeds counts as an empty message, which
    // is what such cases expect.
    EXPECT_EQ(kit ? "" : kit.error().message(), c.failure) << c.manifest;
  }
}

TEST(LoadSelectedKit, ReferenceSiteMustSelectItsKit) {
  // The first two cases differ in cause, no [kit] table and a [kit] table without a name, but
  // share message and help. In the last, `kit` is not a table, so reading the selection itself
  // fails.
  const struct {
    std::string config;
    std::string message;
    std::string help;
  } cases[] = {
      {"[i18n]\ndefault_locale = \"en\"\n", "kit reference site must select its containing kit",
       "add [kit] name = \"docs\" to the reference site's zarvo.toml"},
      {"[kit]\nversion = \"1\"\n", "kit reference site must select its containing kit",
       "add [kit] name = \"docs\" to the reference site's zarvo.toml"},
      {"[kit]\nname = \"blog\"\n",
       "kit reference site selects \"blog\", not its containing kit "
       "\"docs\"",
       "set [kit].name to \"docs\""},
      {"kit = 1\n", "invalid type: integer `1`, expected struct RawReferenceKit",
       "write a TOML [kit] table that selects this kit"},
  };
  for (const auto &c : cases) {
    Site site;
    // Replaces the good reference configuration that the Site constructor wrote.
    site.tree.file("kits/docs/site/zarvo.toml", c.config);
    auto kit = site.load();
    ASSERT_FALSE(kit.has_value()) << c.config;
    const auto &record = std::get<ReferenceConfigDiagnostic>(kit.error().variant());
    EXPECT_EQ(record.message, c.message);
    EXPECT_EQ(record.help, c.help);
    EXPECT_EQ(record.source_code.name, "kits/docs/site/zarvo.toml");
  }
  // Other tables and unknown keys in [kit] do not matter; the reference site's name for the kit is
  // enough.
  Site other_keys;
  other_keys.tree.file("kits/docs/site/zarvo.toml",
                       "[i18n]\ndefault_locale = \"en\"\n[kit]\nname = \"docs\"\nodd = 1\n");
  EXPECT_TRUE(other_keys.load().has_value());
}

TEST(LoadSelectedKit, SiteSettingsAreCheckedAgainstTheSchema) {
  // The schema gives `count` its type, integer, and its default, 3.
  Site site(kManifest + "[extra]\ncount = 3\n");
  config::KitExtraValue value{std::int64_t{4}, {40, 1}};
  site.selection.extra.entries.push_back({"count", value});
  // The site's 4 must replace the schema's 3 in the loaded settings.
  auto kit = site.load();
  ASSERT_TRUE(kit.has_value());
  EXPECT_EQ(json::to_string(kit->extra).value(), R"({"count":4})");

  // Same key, now a floating-point value against an integer in the schema. The tree is unchanged,
  // so the same Site can be loaded again with the altered selection.
  site.selection.extra.entries[0].value = {3.5, {40, 3}};
  EXPECT_EQ(site.failure(), "kit.extra.count must remain a integer, matching the kit schema");
}

} // namespace
} // namespace zarvo::kit
