/*
 * Runs collect_assets and load_asset on real files in a temporary tree. Site walks the folders and
 * hands the walks over as the build would, and small helpers turn the resulting catalogue into
 * lists of text that a test can compare whole. Folders are walked at the moment collect or add_kit
 * is called, so a test must write its files before that.
 */
#include "src/asset/collect_assets.h"

#include "src/asset/load_asset.h"
#include "src/asset/testing/image_bytes.h"
#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

namespace zarvo::asset {
namespace {

using asset::testing::en;
using asset::testing::fr;
using asset::testing::png;

namespace fs = std::filesystem;
using errors::AssetError;
using files::testing::TempTree;

// A site tree with content/<locale>/ folders, content/assets and maybe a
// kit, and the walks that collect_assets is given.
class Site {
public:
  TempTree tree;
  // Full source paths in native form, to match the paths of the walk entries.
  files::PathSet consumed;
  std::optional<KitAssetInventory> kit;

  // The first locale given is the default one and gets no output prefix; the others get their
  // language. For {en, fr} the prefixes are "" and "fr".
  std::expected<AssetCatalog, AssetError> collect(std::vector<bcp47::Locale> locales = {en}) {
    std::map<bcp47::Locale, LocaleAssetSources> sources;
    // The walks are kept in members because the sources hold only spans into them.
    site_assets_ = walk(tree / "content/assets");
    for (const bcp47::Locale &locale : locales) {
      const fs::path root = tree / "content" / locale.language;
      // A std::map never moves its elements, so spans into the walks of earlier locales stay valid
      // as later ones are added.
      walks_[locale] = walk(root);
      // Initialised by position: the values must follow the order of the fields in
      // LocaleAssetSources.
      sources[locale] = {root,
                         walks_[locale],
                         &consumed,
                         locale == locales.front() ? "" : locale.language,
                         site_assets_.empty() ? std::nullopt
                                              : std::optional(tree / "content/assets"),
                         site_assets_,
                         kit ? &*kit : nullptr};
    }
    return collect_assets(sources);
  }

  // The kit "doc" with its assets folder and `public_assets`.
  void add_kit(std::map<fs::path, std::string> public_assets) {
    // Walks the kit's folder now; files written to it later are not part of the inventory.
    kit = KitAssetInventory{tree / "kits/doc/assets", walk(tree / "kits/doc/assets"), "doc", {}};
    for (const auto &[relative, id] : public_assets) {
      kit->public_assets.emplace(relative, *files::parse_logical_path(id));
    }
  }

  // The error's message with the temporary root replaced by "<site>", so that expected texts do
  // not depend on where the tree lies. The loop ends because each turn removes one occurrence of
  // the root.
  std::string shown(const AssetError &error) const {
    std::string text = error.message();
    for (std::size_t at; (at = text.find(tree.root().native())) != std::string::npos;) {
      text.replace(at, tree.root().native().size(), "<site>");
    }
    return text;
  }

private:
  // A missing folder counts as one without entries, so a test creates just the folders it is
  // about. For content/assets this also leaves site_assets_dir unset.
  static std::vector<files::WalkEntry> walk(const fs::path &root) {
    if (!fs::exists(root)) {
      return {};
    }
    return *files::walk_directory(root);
  }
  std::map<bcp47::Locale, std::vector<files::WalkEntry>> walks_;
  std::vector<files::WalkEntry> site_assets_;
};

// Keeps the catalogue's order, so comparing with a list checks the sorting too.
std::vector<std::string> outputs(const AssetCatalog &catalog) {
  std::vector<std::string> texts;
  for (const output::OutputPath &path : catalog.output_paths) {
    texts.push_back(path.text());
  }
  return texts;
}

// "id -> output" for every ID of `locale`.
std::vector<std::string> ids(const AssetCatalog &catalog, const bcp47::Locale &locale) {
  std::vector<std::string> texts;
  for (const auto &[id, output] : catalog.assets_by_locale.at(locale)) {
    texts.push_back(id.spelling() + " -> " + output.text());
  }
  return texts;
}

// `output` must be catalogued, as the iterator is dereferenced without a check.
const AssetRecord &record(const AssetCatalog &catalog, std::string_view output) {
  return catalog.records.find(output)->second;
}

TEST(CollectAssets, NothingToCopyIsAnEmptyCatalog) {
  Site site;
  site.tree.file("content/en/index.page");
  const auto catalog = site.collect();
  ASSERT_TRUE(catalog);
  EXPECT_TRUE(catalog->output_paths.empty());
  EXPECT_FALSE(catalog->newest_modified);
  // A locale without assets still has its own empty table; without one, at() would throw.
  EXPECT_TRUE(catalog->assets_by_locale.at(en).empty());
}

TEST(CollectAssets, PageLocalFilesAreEverythingButPageInputs) {
  Site site;
  // Several names are near misses: logo.png.license is a sidecar, but logo.png.LICENSE and a bare
  // .license are assets, as is notes.PAGE beside the page intro.page.
  for (const char *name : {"intro.page", "_directory.toml", "guide/_directory.toml", "body.md",
                           "logo.png.license", "notes.PAGE", ".DS_Store", "logo.png.LICENSE",
                           ".license", "guide/diagram.svg", "a-b.png", "a/b.png"}) {
    site.tree.file(fs::path("content/en") / name, "x");
  }
  // A folder alone yields no asset.
  site.tree.folder("content/en/empty");
  // body.md has an ordinary name and is left out only because it is listed as consumed.
  site.consumed.insert((site.tree / "content/en/body.md").native());
  const auto catalog = site.collect();
  ASSERT_TRUE(catalog) << site.shown(catalog.error());
  // a/b.png comes before a-b.png although "-" (0x2D) is a smaller byte than "/" (0x2F): paths are
  // ordered by component, and "a" precedes "a-b.png".
  EXPECT_EQ(outputs(*catalog),
            (std::vector<std::string>{".DS_Store", ".license", "a/b.png", "a-b.png",
                                      "guide/diagram.svg", "logo.png.LICENSE", "notes.PAGE"}));
  const AssetRecord &svg = record(*catalog, "guide/diagram.svg");
  EXPECT_EQ(svg.origin, AssetOrigin::PageLocal);
  EXPECT_EQ(svg.source_path, site.tree / "content/en/guide/diagram.svg");
  EXPECT_FALSE(svg.dimensions);
  EXPECT_EQ(catalog->outputs_by_source.at(svg.source_path).text(), "guide/diagram.svg");
  EXPECT_TRUE(catalog->newest_modified);
}

TEST(CollectAssets, LocalesShareSiteAssetsAndPrefixTheirOwn) {
  Site site;
  site.tree.file("content/assets/logo.png", png(4, 2));
  // Beside the pages these two names would be page inputs; below content/assets they are plain
  // files.
  site.tree.file("content/assets/x.page", "x");
  site.tree.file("content/assets/_directory.toml", "x");
  site.tree.file("content/en/guide/diagram.svg", "x");
  site.tree.file("content/fr/guide/diagram.svg", "y");
  const auto catalog = site.collect({en, fr});
  ASSERT_TRUE(catalog) << site.shown(catalog.error());
  // The three files of content/assets are met once per locale but published once.
  EXPECT_EQ(outputs(*catalog),
            (std::vector<std::string>{"assets/_directory.toml", "assets/logo.png", "assets/x.page",
                                      "fr/guide/diagram.svg", "guide/diagram.svg"}));
  // The two diagrams share an ID but not an output path: only the output has the "fr" prefix.
  EXPECT_EQ(ids(*catalog, fr),
            (std::vector<std::string>{"assets/_directory.toml -> assets/_directory.toml",
                                      "assets/logo.png -> assets/logo.png",
                                      "assets/x.page -> assets/x.page",
                                      "guide/diagram.svg -> fr/guide/diagram.svg"}));
  // Three site assets and the locale's own diagram.
  EXPECT_EQ(ids(*catalog, en).size(), 4u);
  const AssetRecord &logo = record(*catalog, "assets/logo.png");
  EXPECT_EQ(logo.origin, AssetOrigin::ContentAssets);
  EXPECT_EQ(logo.dimensions, (markdown::Dimensions{4, 2}));
}

TEST(CollectAssets, KitAssetsArePrivateUnlessDeclared) {
  Site site;
  site.tree.file("kits/doc/assets/css/site.css", "kit");
  site.tree.file("kits/doc/assets/js/app.js", "kit");
  site.tree.file("kits/doc/assets/js/app.js.license", "kit");
  // The key is the path below the kit's assets folder, the value the complete ID.
  site.add_kit({{"css/site.css", "assets/css/site.css"}});
  const auto catalog = site.collect();
  ASSERT_TRUE(catalog) << site.shown(catalog.error());
  EXPECT_EQ(outputs(*catalog),
            (std::vector<std::string>{"assets/css/site.css", "kit/doc/assets/js/app.js"}));
  EXPECT_EQ(record(*catalog, "assets/css/site.css").origin, AssetOrigin::KitPublic);
  EXPECT_EQ(record(*catalog, "kit/doc/assets/js/app.js").origin, AssetOrigin::KitPrivate);
}

TEST(CollectAssets, SiteFilesOverridePublicKitAssetsInEveryLocale) {
  Site site;
  site.tree.file("kits/doc/assets/site.css", "kit");
  site.tree.file("content/assets/site.css", "site");
  site.add_kit({{"site.css", "assets/site.css"}});
  // Two locales bring up both orders: in the first the kit file is catalogued and then replaced,
  // in the second it arrives when the site file already holds the output path.
  const auto catalog = site.collect({en, fr});
  ASSERT_TRUE(catalog) << site.shown(catalog.error());
  EXPECT_EQ(outputs(*catalog), std::vector<std::string>{"assets/site.css"});
  const AssetRecord &css = record(*catalog, "assets/site.css");
  EXPECT_EQ(css.origin, AssetOrigin::ContentAssets);
  EXPECT_EQ(css.source_path, site.tree / "content/assets/site.css");
  // The replaced kit file must vanish from the lookup by source as well, not only from the
  // records.
  EXPECT_EQ(catalog->outputs_by_source.size(), 1u);
  for (const bcp47::Locale &locale : {en, fr}) {
    EXPECT_EQ(ids(*catalog, locale),
              std::vector<std::string>{"assets/site.css -> assets/site.css"});
  }
}

TEST(CollectAssets, Refusals) {
  struct Case {
    const char *name;
    std::vector<const char *> files;
    const char *message;
  };
  // In a collision the file catalogued earlier is named first, so these messages also pin the
  // order of collection: kit and site assets before page-local files. An ill-formed byte such as
  // 0xFF appears in a message as U+FFFD, the bytes EF BF BD.
  const Case cases[] = {
      {"content asset and page-local file",
       {"content/assets/a.png", "content/en/assets/a.png"},
       "assets <site>/content/assets/a.png and <site>/content/en/assets/a.png would both be "
       "published as assets/a.png"},
      {"private kit asset and page-local file",
       {"kits/doc/assets/x.css", "content/en/kit/doc/assets/x.css"},
       "assets <site>/kits/doc/assets/x.css and <site>/content/en/kit/doc/assets/x.css would "
       "both be published as kit/doc/assets/x.css"},
      {"reserved device name",
       {"content/en/CON.txt"},
       "asset <site>/content/en/CON.txt would be published to invalid output path CON.txt: "
       "output paths must be non-empty relative paths with portable filename components"},
      {"trailing dot",
       {"content/assets/a."},
       "asset <site>/content/assets/a. would be published to invalid output path assets/a.: "
       "output paths must be non-empty relative paths with portable filename components"},
      {"backslash in a page-local name",
       {"content/en/a\\b.png"},
       "asset path <site>/content/en/a\\b.png must use UTF-8 components and must not contain "
       "backslashes"},
      {"ill-formed name",
       {"content/en/\xff.png"},
       "asset path <site>/content/en/\xef\xbf\xbd.png must use UTF-8 components and must not "
       "contain backslashes"},
      {"ill-formed private kit name",
       {"kits/doc/assets/\xff.css"},
       "asset path <site>/kits/doc/assets/\xef\xbf\xbd.css must use UTF-8 components and must "
       "not contain backslashes"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Site site;
    // Made for every case, so that the kit's folder exists even when the case puts no file in it.
    site.tree.folder("kits/doc/assets");
    for (const char *file : c.files) {
      site.tree.file(file, "x");
    }
    // Has to follow the writing of the files. Nothing is declared public, so each kit file is
    // private.
    site.add_kit({});
    const auto catalog = site.collect();
    ASSERT_FALSE(catalog);
    EXPECT_EQ(site.shown(catalog.error()), c.message);
  }
}

TEST(CollectAssets, KeepsTheHighestVersionOfEachId) {
  Site site;
  // Versions compare as numbers: 10 beats 2, though "10" sorts before "2" as text. The marker is
  // cut out of the ID, so js/lib.min.v3.js counts for js/lib.min.js.
  for (const char *name :
       {"css/app.v10.css", "css/app.v2.css", "css/x.v0.css", "js/lib.min.v3.js", "css/app.css"}) {
    site.tree.file(fs::path("content/en") / name, "x");
  }
  const auto catalog = site.collect();
  ASSERT_TRUE(catalog);
  std::vector<std::string> versions;
  for (const auto &[key, version] : catalog->latest_versions) {
    versions.push_back(key.second.spelling() + " " + std::to_string(version));
  }
  // Neither css/x.v0.css nor the unversioned css/app.css adds an entry.
  EXPECT_EQ(versions, (std::vector<std::string>{"css/app.css 10", "js/lib.min.js 3"}));
  // Older versions are still published; the highest one is only noted beside them.
  EXPECT_EQ(catalog->output_paths.size(), 5u);
}

TEST(CollectAssets, ProbesOnlyRasterImagesAndForgivesBadOnes) {
  Site site;
  // The extension decides whether a file is probed, whatever its case: the same PNG bytes give
  // dimensions as logo.PNG but none as .svg or .tiff. fake.png is probed in vain and stays in the
  // catalogue without dimensions.
  site.tree.file("content/en/img/logo.PNG", png(16, 9));
  site.tree.file("content/en/img/fake.png", "not a png");
  site.tree.file("content/en/img/logo.svg", png(16, 9));
  site.tree.file("content/en/img/photo.tiff", png(16, 9));
  const auto catalog = site.collect();
  ASSERT_TRUE(catalog);
  EXPECT_EQ(record(*catalog, "img/logo.PNG").dimensions, (markdown::Dimensions{16, 9}));
  for (const char *other : {"img/fake.png", "img/logo.svg", "img/photo.tiff"}) {
    EXPECT_FALSE(record(*catalog, other).dimensions) << other;
  }
}

// load_asset on its own: what collect_assets cannot easily provoke.
class LoadAsset : public ::testing::Test {
protected:
  // Shared by all loads of one test, so a second load meets what the first one left.
  TempTree tree;
  AssetCatalog catalog;
  LocaleAssets assets;

  // Both `id` and `output` must be valid paths, since the parsed results are dereferenced
  // unchecked.
  std::expected<void, AssetError> load(std::string_view id, std::string output,
                                       const fs::path &source,
                                       AssetOrigin origin = AssetOrigin::PageLocal) {
    return load_asset(catalog, en, assets, *files::parse_logical_path(id),
                      *output::validate_output_path(std::move(output)), source, origin);
  }
};

TEST_F(LoadAsset, AFileMetAgainIsNotReadAgain) {
  const fs::path source = tree.file("a.png", png(1, 1));
  ASSERT_TRUE(load("assets/a.png", "assets/a.png", source));
  const auto first = catalog.newest_modified;
  // With the file gone, the second load can succeed only if it does not touch the disk.
  fs::remove(source);
  ASSERT_TRUE(load("assets/a.png", "assets//a.png", source));
  EXPECT_EQ(catalog.newest_modified, first);
  EXPECT_EQ(catalog.records.size(), 1u);
}

TEST_F(LoadAsset, AnUnreadableFileFails) {
  const auto loaded = load("a.css", "a.css", tree / "gone.css");
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().message(), "could not access asset " + (tree / "gone.css").native());
  // The underlying error is kept as the cause, apart from the message.
  EXPECT_NE(loaded.error().cause(), nullptr);
}

TEST_F(LoadAsset, ACollisionIsReportedBeforeTheFileIsRead) {
  ASSERT_TRUE(load("a.css", "a.css", tree.file("a.css")));
  // gone.css does not exist, so reading it first would give an access error instead of the
  // collision.
  const auto loaded = load("b/a.css", "a.css", tree / "gone.css");
  ASSERT_FALSE(loaded);
  EXPECT_TRUE(std::holds_alternative<AssetError::OutputCollision>(loaded.error().variant()));
}

TEST_F(LoadAsset, OneFileCannotReachTwoOutputs) {
  const fs::path source = tree.file("a.css");
  ASSERT_TRUE(load("a.css", "a.css", source));
  // The output b.css is free; it is the source, already tied to a.css, that makes this fail.
  const auto loaded = load("b.css", "b.css", source);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().message(),
            "asset " + source.native() + " would be published to both a.css and b.css");
}

TEST_F(LoadAsset, APublicKitAssetMetAfterTheSiteFileGivesWay) {
  const fs::path site_file = tree.file("site.css");
  ASSERT_TRUE(load("assets/site.css", "assets/site.css", site_file, AssetOrigin::ContentAssets));
  // Giving way counts as success, and the kit file leaves no trace in either map.
  ASSERT_TRUE(
      load("assets/site.css", "assets/site.css", tree.file("kit.css"), AssetOrigin::KitPublic));
  EXPECT_EQ(catalog.records.begin()->second.source_path, site_file);
  EXPECT_EQ(catalog.outputs_by_source.size(), 1u);
}

TEST_F(LoadAsset, TheLastIdOfALocaleWins) {
  ASSERT_TRUE(load("a.css", "x/a.css", tree.file("1.css")));
  // Different sources and outputs, so nothing collides; the later load simply takes over the ID.
  ASSERT_TRUE(load("a.css", "y/a.css", tree.file("2.css")));
  EXPECT_EQ(assets.begin()->second.text(), "y/a.css");
}

} // namespace
} // namespace zarvo::asset
