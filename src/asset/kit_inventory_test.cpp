/*
 * Builds small kit folders on disk and checks what list_kit_assets returns or refuses for them.
 * The first two tests call it with hand-made sources through a fixture that owns the tree, the
 * declarations and the choice of manifest; the refusals sit in one table and are compared with the
 * start of the rendered report. The last test goes through load_selected_kit instead, so that the
 * positions in its report come from a parsed kit.toml.
 */
#include "src/asset/kit_inventory.h"

#include "src/diagnostics/report.h"
#include "src/files/testing/test_tree.h"
#include "src/kit/load.h"

#include <gtest/gtest.h>

namespace zarvo::asset {
namespace {

namespace fs = std::filesystem;
using files::testing::TempTree;

const diagnostics::DiagnosticSource manifest{"[public]\nassets = [\"assets/site.css\"]\n",
                                             "kits/doc/kit.toml", std::nullopt};

struct Kit {
  TempTree tree;
  std::vector<kit::PublicPath> declarations;
  const diagnostics::DiagnosticSource *source = &manifest;

  // The ID must parse, as the result is dereferenced unchecked. The span takes in both quotes, so
  // the 15 characters of assets/site.css give 17 carets. It is not matched against the manifest
  // text: css/site.css underlines 14 characters of the longer string that stands there.
  void declare(std::string_view id, std::size_t offset = 19) {
    declarations.push_back({*files::parse_logical_path(id), {offset, id.size() + 2}});
  }
  // The sources only borrow the manifest and the declarations, which therefore have to outlive the
  // call. The assets folder is not created here, so a case that wants one arranges it first.
  std::expected<KitAssetInventory, errors::AssetError> list() const {
    return list_kit_assets({tree / "kits/doc/assets", "doc", source, declarations});
  }
  std::string shown(const errors::AssetError &error) const {
    std::string text = diagnostics::render_report(error, false);
    // The temporary root differs between runs, so each occurrence is replaced before comparing.
    // Searching again from the start ends because every pass removes one occurrence and the
    // replacement cannot contain the root.
    for (std::size_t at; (at = text.find(tree.root().native())) != std::string::npos;) {
      text.replace(at, tree.root().native().size(), "<site>");
    }
    return text;
  }
};

TEST(KitAssets, ListsTheFolderAndItsPublicAssets) {
  Kit kit;
  kit.tree.file("kits/doc/assets/site.css");
  kit.tree.file("kits/doc/assets/logo.svg.license");
  kit.tree.file("kits/doc/assets/.license");
  kit.declare("assets/site.css");
  // Both spellings name the same file, so they share one key in the inventory, and the
  // expectations below show that the ID declared last is the one kept.
  kit.declare("assets//site.css");
  const auto inventory = kit.list();
  ASSERT_TRUE(inventory) << kit.shown(inventory.error());
  EXPECT_EQ(inventory->kit_name, "doc");
  EXPECT_EQ(inventory->entries.size(), 4u); // the folder and its three files
  ASSERT_EQ(inventory->public_assets.size(), 1u);
  EXPECT_EQ(inventory->public_assets.begin()->first, "site.css");
  EXPECT_EQ(inventory->public_assets.begin()->second.path(), "assets//site.css");
}

// Each case arranges a fresh Kit and names the beginning of the report it must produce.
TEST(KitAssets, Refusals) {
  struct Case {
    const char *name;
    std::function<void(Kit &)> arrange;
    std::string report;
  };
  const Case cases[] = {
      {"no assets folder", [](Kit &) {},
       "kit asset directory <site>/kits/doc/assets is missing or is not a directory"},
      {"a file for a folder", [](Kit &kit) { kit.tree.file("kits/doc/assets"); },
       "kit asset directory <site>/kits/doc/assets is missing or is not a directory"},
      {"a linked folder",
       [](Kit &kit) {
         kit.tree.folder("elsewhere");
         kit.tree.link("kits/doc/assets", kit.tree / "elsewhere");
       },
       "kit asset path <site>/kits/doc/assets is a symbolic link"},
      {"the first link inside",
       [](Kit &kit) {
         kit.tree.file("kits/doc/assets/a.css");
         // The link resolves to an existing file and is refused all the same. With a second link
         // at c.css, the report must name this one, because b sorts before c.css in the walk.
         kit.tree.link("kits/doc/assets/b/x.css", "../a.css");
         kit.tree.link("kits/doc/assets/c.css", "a.css");
       },
       "kit asset path <site>/kits/doc/assets/b/x.css is a symbolic link"},
      {"a backslash in a name", [](Kit &kit) { kit.tree.file("kits/doc/assets/a\\b.css"); },
       "asset path a\\b.css must use UTF-8 components and must not contain backslashes"},
      {"no manifest text",
       [](Kit &kit) {
         kit.tree.folder("kits/doc/assets");
         // The folder exists and nothing is declared, so this shows that the manifest text is
         // demanded even when there is no declaration to check.
         kit.source = nullptr;
       },
       "selected kit manifest source was unavailable while validating its assets"},
      {"a declaration outside assets/",
       [](Kit &kit) {
         // The file is really there under the assets folder, which leaves the missing "assets/"
         // prefix as the only ground for refusal.
         kit.tree.file("kits/doc/assets/css/site.css");
         kit.declare("css/site.css");
       },
       "invalid public kit asset declaration: public asset paths must begin with \"assets/\"\n"
       "  code: zarvo::kit::asset\n"
       "  --> kits/doc/kit.toml:2:11\n"
       "  |\n"
       "2 | assets = [\"assets/site.css\"]\n"
       "  |           ^^^^^^^^^^^^^^ declared public asset here\n"},
      {"a declaration of a missing file",
       [](Kit &kit) {
         kit.tree.folder("kits/doc/assets");
         kit.declare("assets/site.css");
       },
       "invalid public kit asset declaration: declared asset assets/site.css does not exist "
       "below the kit assets directory\n"
       "  code: zarvo::kit::asset\n"
       "  --> kits/doc/kit.toml:2:11\n"
       "  |\n"
       "2 | assets = [\"assets/site.css\"]\n"
       "  |           ^^^^^^^^^^^^^^^^^ declared public asset here\n"},
      {"a declaration of a licence sidecar",
       [](Kit &kit) {
         // The file exists, yet the report says it does not: a sidecar cannot be declared as a
         // public asset.
         kit.tree.file("kits/doc/assets/a.license");
         kit.declare("assets/a.license");
       },
       "invalid public kit asset declaration: declared asset assets/a.license does not exist"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Kit kit;
    c.arrange(kit);
    const auto inventory = kit.list();
    ASSERT_FALSE(inventory);
    // Comparing only as many characters as the case gives lets a case stop before the snippet or
    // the end of a sentence.
    EXPECT_EQ(kit.shown(inventory.error()).substr(0, c.report.size()), c.report);
  }
}

// Loading succeeds although assets/gone.css has no file; the declaration is refused only when the
// folder is listed.
TEST(KitAssets, ListsALoadedKit) {
  TempTree tree;
  tree.file("kits/docs/kit.toml", "name = \"docs\"\nversion = \"1.0.0\"\nzarvo = \">=0.10\"\n"
                                  "message_prefix = \"docs-\"\n"
                                  "[public]\nassets = [\"assets/kit.css\", \"assets/gone.css\"]\n");
  tree.file("kits/docs/site/zarvo.toml", "[kit]\nname = \"docs\"\n");
  tree.file("kits/docs/assets/kit.css");
  // The span fits the quoted name in the zarvo.toml written above: 6 bytes for "[kit]" and its
  // newline, then 7 for "name = ", give offset 13, and "docs" with its quotes is 6 long.
  const config::KitSelection selection{.name = "docs",
                                       .name_span = {13, 6},
                                       .source =
                                           diagnostics::DiagnosticSource{"", "zarvo.toml", "TOML"}};
  const auto kit = kit::load_selected_kit(tree.root(), selection, tree.root());
  ASSERT_TRUE(kit) << kit.error().message();
  const auto inventory = list_kit_assets(*kit);
  ASSERT_FALSE(inventory);
  const std::string report = diagnostics::render_report(inventory.error(), false);
  EXPECT_NE(report.find("declared asset assets/gone.css does not exist"), std::string::npos)
      << report;
  // The position must be that of the second declaration: the first opens at column 11 and is 16
  // characters long with its quotes, then a comma and a space put the next quote at column 29.
  EXPECT_NE(report.find("--> kits/docs/kit.toml:6:29"), std::string::npos) << report;
}

} // namespace
} // namespace zarvo::asset
