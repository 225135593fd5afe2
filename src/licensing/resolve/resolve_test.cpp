// Resolving records, declarations of copied assets and their coverage.
#include "src/licensing/resolve/resolve.h"

#include "src/licensing/testing/catalogued_site.h"

namespace zarvo::licensing {
namespace {

using config::LicensingConfig;
using config::SpannedText;
using testing::LicensingSite;

// zarvo.toml as the places of the records and groups below point into it.
const std::string kConfigText = "records.photos = \"MIT\"\n"
                                "records.other = \"MIT OR\"\n"
                                "assets = [\"assets/logo.svg\", \"assets/a.png\"]\n";
// One source object serves the declarations and groups below, so the offsets computed by spanned
// index into the text that the diagnostics show.
const auto kSource = std::make_shared<const diagnostics::DiagnosticSource>(
    diagnostics::DiagnosticSource{kConfigText, "zarvo.toml", "TOML"});

// Points at the first occurrence of the text: "MIT" gives offset 18 and length 3, inside the
// quotes of the photos line. A text that does not occur, such as index.html, gets offset 0 and
// keeps its own length.
SpannedText spanned(const std::string &text) {
  const std::size_t offset = kConfigText.find(text);
  return {text, {offset == std::string::npos ? 0 : offset, text.size()}};
}

config::LicensingDeclaration declaration(const std::string &expression) {
  return {{{"2024 A", {}}}, {spanned(expression)}, {}, kSource};
}

// Only the members get spans; the record is a plain name that must match a key of the resolved
// records.
config::LicensingGroup group(std::vector<std::string> assets, std::string record) {
  config::LicensingGroup g{{}, std::move(record), kSource};
  for (const std::string &asset : assets) {
    g.assets.push_back(spanned(asset));
  }
  return g;
}

// photos is inserted first, yet alpha must come out first, because the result is ordered by ID and
// not by insertion.
TEST(ResolveRecords, RecordsInIdOrderWithTheirIds) {
  LicensingSite site;
  site.license_text("MIT");
  LicensingConfig config;
  config.records.emplace("photos", declaration("MIT"));
  config.records.emplace("alpha", declaration("MIT"));
  auto records = resolve_licensing_records(site.texts, config, site.tree.root());
  ASSERT_TRUE(records.has_value());
  ASSERT_EQ(records->size(), 2u);
  EXPECT_EQ(records->begin()->first, "alpha");
  EXPECT_EQ(records->at("photos")->record, "photos");
  EXPECT_EQ(records->at("photos")->license_texts.at(0).first, "MIT");
}

// No licence text is registered in these sites. A well-formed MIT therefore fails as a missing
// text, while MIT OR must be reported as a syntax error although its text is missing too.
TEST(ResolveRecords, FailuresAreDeclarationsInTheConfiguration) {
  const struct {
    std::string expression;
    std::string message;
    std::string label;
    std::string help;
    // The piece of the configuration that the label must cover. For MIT OR, which starts at offset
    // 40 and is 6 long, that is the closing quote at offset 46, just past the end of the
    // expression.
    std::string at;
  } cases[] = {
      {"MIT", "licensing record refers to missing license text LICENSES/MIT.txt",
       "this SPDX identifier needs a matching license text",
       "add the matching text below LICENSES/", "MIT"},
      {"MIT OR", "invalid licensing record declaration: MIT OR\n       expected one of",
       "invalid SPDX expression", "use a valid SPDX license expression", "\""},
  };
  for (const auto &c : cases) {
    LicensingSite site;
    LicensingConfig config;
    config.records.emplace("photos", declaration(c.expression));
    auto records = resolve_licensing_records(site.texts, config, site.tree.root());
    ASSERT_FALSE(records.has_value());
    const errors::LicensingError &error = records.error();
    // Compares the beginning only, since the parser's message goes on to list what it expected.
    EXPECT_TRUE(error.message().starts_with(c.message)) << error.message();
    EXPECT_EQ(error.code(), "zarvo::licensing::declaration");
    EXPECT_EQ(error.help(), c.help);
    const diagnostics::Label label = error.labels()->at(0);
    EXPECT_EQ(label.text, c.label);
    EXPECT_EQ(kConfigText.substr(label.span.offset, label.span.length), c.at);
    EXPECT_EQ(error.source_code()->name, "zarvo.toml");
  }
  LicensingSite site;
  LicensingConfig unattached;
  unattached.records.emplace("photos", declaration("MIT"));
  // The source is removed after the declaration is built. The MIT text is missing here as well, so
  // the expected message also shows that the source is checked before the expression.
  unattached.records.at("photos").source = nullptr;
  EXPECT_EQ(resolve_licensing_records(site.texts, unattached, site.tree.root()).error().message(),
            "licensing configuration source was unavailable during resolution");
}

// A site with the photos record, its text and two copied assets.
struct AssetSite {
  LicensingSite site;
  LicensingConfig config;
  ResolvedRecords records;

  // The licence text must be registered before the records are resolved: value() throws if
  // resolving fails, which would end the test in the constructor. The groups and the required flag
  // are left at their defaults for each test to set.
  AssetSite() {
    site.license_text("MIT");
    site.copied_asset("content/assets/logo.svg", "assets/logo.svg");
    site.copied_asset("content/assets/a.png", "assets/a.png");
    config.records.emplace("photos", declaration("MIT"));
    records = resolve_licensing_records(site.texts, config, site.tree.root()).value();
  }

  // Reads the configuration at the time of the call, so tests can add groups after construction,
  // while the records stay those resolved in the constructor. No kit directory is given, so only
  // the strict sidecar pass runs.
  std::expected<void, errors::LicensingError> run() {
    return resolve_asset_licensing(site.texts, site.catalog, site.tree / "content", std::nullopt,
                                   config, records, site.tree.root());
  }
};

// Compares pointers: both entries must hold the very record object of the map, not equal copies.
// Setting required also shows that group membership counts as coverage.
TEST(ResolveAssetLicensing, GroupMembersShareTheRecord) {
  AssetSite s;
  s.config.groups.push_back(group({"assets/logo.svg", "assets/a.png"}, "photos"));
  s.config.required = true;
  ASSERT_TRUE(s.run().has_value());
  EXPECT_EQ(s.site.entry("assets/logo.svg").licensing, s.records.at("photos"));
  EXPECT_EQ(s.site.entry("assets/a.png").licensing, s.records.at("photos"));
}

// A missing declaration is accepted when required is left unset, and the entry keeps its null
// record.
TEST(ResolveAssetLicensing, NothingDeclaredAndNothingRequired) {
  AssetSite s;
  ASSERT_TRUE(s.run().has_value());
  EXPECT_EQ(s.site.entry("assets/a.png").licensing, nullptr);
}

// logo.svg is catalogued before a.png, so the expected text shows that the list follows the output
// paths and not the order of insertion. It also shows that both assets are named in one error.
TEST(ResolveAssetLicensing, CoverageListsUncoveredAssetsInOutputOrder) {
  AssetSite s;
  s.config.required = true;
  auto result = s.run();
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().message(), "copied assets are missing required licensing declarations:\n"
                                      "  content/assets/a.png\n"
                                      "    publishes as assets/a.png\n"
                                      "\n"
                                      "  content/assets/logo.svg\n"
                                      "    publishes as assets/logo.svg\n");
  EXPECT_EQ(result.error().code(), "zarvo::licensing::coverage");
  EXPECT_EQ(result.error().help(),
            "add an adjacent .license sidecar or include each asset in one licensing group");
}

TEST(ResolveAssetLicensing, GroupFailures) {
  // A page's output is not a copied asset.
  AssetSite unknown;
  // AssetSite catalogues only the two files under assets, so this name has no entry to be found.
  unknown.config.groups.push_back(group({"index.html"}, "photos"));
  auto not_copied = unknown.run();
  EXPECT_EQ(not_copied.error().message(),
            "licensing group names index.html, which is not a copied asset");
  EXPECT_EQ(not_copied.error().labels()->at(0).text,
            "this group member does not resolve to a copied asset");

  // Two groups naming one asset: the second fails, pointing at the first.
  AssetSite twice;
  twice.config.groups.push_back(group({"assets/logo.svg"}, "photos"));
  twice.config.groups.push_back(group({"assets/logo.svg"}, "photos"));
  auto second = twice.run();
  EXPECT_EQ(second.error().message(),
            "copied asset assets/logo.svg has more than one licensing declaration");
  auto related = second.error().related();
  ASSERT_TRUE(related.has_value());
  ASSERT_EQ(related->size(), 1u);
  EXPECT_EQ(related->at(0)->message(), "first licensing declaration for this asset");
  // The text starts at offset 59 and is 15 long. Both groups take their span from spanned, so they
  // share this place in the configuration.
  EXPECT_EQ(related->at(0)->labels()->at(0).span, spanned("assets/logo.svg").span);
}

// The sidecar is found next to the asset by its added .license suffix. Its MIT identifier resolves
// because AssetSite registers that text, so the failure comes from the group alone.
TEST(ResolveAssetLicensing, ASidecarComesBeforeAGroup) {
  AssetSite s;
  s.site.tree.file("content/assets/logo.svg.license",
                   "SPDX-FileCopyrightText: A\nSPDX-License-Identifier: MIT\n");
  s.config.groups.push_back(group({"assets/logo.svg"}, "photos"));
  auto result = s.run();
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().message(),
            "copied asset assets/logo.svg has more than one licensing declaration");
  auto related = result.error().related();
  EXPECT_EQ(related->at(0)->source_code()->name, "content/assets/logo.svg.license");
  EXPECT_EQ(related->at(0)->labels()->at(0).span, (diagnostics::Span{0, 25}));
  EXPECT_EQ(related->at(0)->labels()->at(0).text, "first declaration here");
}

} // namespace
} // namespace zarvo::licensing
