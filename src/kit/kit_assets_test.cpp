// Listing the kit's assets folder and finding every declared public asset.
#include "src/kit/kit_assets.h"

#include "src/site/files/test_tree.h"

#include <gtest/gtest.h>

namespace zarvo::kit {
namespace {

using site::testing::TempTree;

// Fills in a SelectedKit by hand, without reading a kit.toml. The assets get spans of length 4 at
// offsets 0, 10, 20 and so on, which lets a test tell from a span which declaration was blamed.
// Names must parse as logical paths, because the result is dereferenced at once.
SelectedKit kit_in(const TempTree &tree, std::initializer_list<std::string> public_assets) {
  SelectedKit kit;
  kit.paths = make_kit_paths(tree.root(), "docs");
  kit.name = "docs";
  kit.manifest_source = {"public.assets = [...]\n", "kits/docs/kit.toml", "TOML"};
  std::size_t start = 0;
  for (const std::string &asset : public_assets) {
    kit.public_surface.assets.push_back({*site::parse_logical_path(asset), {start, 4}});
    start += 10;
  }
  return kit;
}

// Returns the error text with the temporary folder's path replaced by $, as that path is not known
// to the expected strings. An unexpected success is recorded as a failure and gives an empty
// string, so the calling test carries on.
std::string failure(const TempTree &tree, std::initializer_list<std::string> public_assets) {
  auto listed = list_kit_assets(kit_in(tree, public_assets));
  if (listed) {
    ADD_FAILURE() << "listed";
    return {};
  }
  std::string message = listed.error().message();
  const std::string root = tree.root().string();
  if (auto at = message.find(root); at != std::string::npos) {
    message.replace(at, root.size(), "$");
  }
  return message;
}

TEST(KitAssets, MapsDeclaredPublicAssetsToFilesFound) {
  TempTree tree;
  tree.file("kits/docs/assets/css/kit.css");
  tree.file("kits/docs/assets/logo.svg.license");
  // The doubled slash shows the two sides of an entry: the key is the clean path below assets/,
  // while the ID keeps what was written.
  auto listed = list_kit_assets(kit_in(tree, {"assets//css/kit.css"}));
  ASSERT_TRUE(listed.has_value()) << listed.error().message();
  EXPECT_EQ(listed->kit_name, "docs");
  ASSERT_EQ(listed->public_assets.size(), 1u);
  EXPECT_EQ(listed->public_assets.begin()->first, Path("css/kit.css"));
  EXPECT_EQ(listed->public_assets.begin()->second.path(), "assets//css/kit.css");
}

TEST(KitAssets, Failures) {
  TempTree missing;
  missing.folder("kits/docs");
  EXPECT_EQ(failure(missing, {}),
            "kit asset directory $/kits/docs/assets is missing or is not a directory");

  // Holds two links, one nested and one at the top, with nothing declared. A link is refused even
  // if no public asset uses it, and the nested one is reported because the walk lists it first.
  TempTree linked;
  linked.file("kits/docs/assets/a/b.css");
  linked.file("kits/docs/assets/z.css");
  linked.link("kits/docs/assets/a/link.css", "b.css");
  linked.link("kits/docs/assets/y.css", "z.css");
  EXPECT_EQ(failure(linked, {}), "kit asset path $/kits/docs/assets/a/link.css is a symbolic link");

  // The sidecar for logo.svg is present but the file itself is not, so a sidecar must not satisfy
  // the declaration.
  TempTree absent;
  absent.file("kits/docs/assets/site.css");
  absent.file("kits/docs/assets/logo.svg.license");
  EXPECT_EQ(failure(absent, {"assets/logo.svg"}),
            "invalid public kit asset declaration: declared asset assets/logo.svg does not exist "
            "below the kit assets directory");
  // site.css does exist in the folder; the declaration fails on its missing prefix alone.
  EXPECT_EQ(failure(absent, {"css/site.css"}),
            "invalid public kit asset declaration: public asset paths must begin with \"assets/\"");

  TempTree dot_license; // ".license" has no extension, so it is an asset of its own
  dot_license.file("kits/docs/assets/.license");
  EXPECT_TRUE(list_kit_assets(kit_in(dot_license, {"assets/.license"})).has_value());
}

TEST(KitAssets, InvalidDeclarationIsLabelledInTheManifest) {
  TempTree tree;
  tree.folder("kits/docs/assets");
  // Neither asset exists. The first one declared is reported, so the label below must carry its
  // span of offset 0 and not the second one's offset 10.
  auto listed = list_kit_assets(kit_in(tree, {"assets/a.css", "assets/b.css"}));
  ASSERT_FALSE(listed.has_value());
  EXPECT_EQ(listed.error().code(), "zarvo::kit::asset");
  auto labels = listed.error().labels();
  ASSERT_TRUE(labels.has_value());
  EXPECT_EQ(labels->at(0).text, "declared public asset here");
  EXPECT_EQ(labels->at(0).span, (Span{0, 4}));
  EXPECT_EQ(listed.error().source_code()->name, "kits/docs/kit.toml");
}

} // namespace
} // namespace zarvo::kit
