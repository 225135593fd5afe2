/*
 * Checks that a licensing record can be attached through either name of an asset, and that an
 * output path leads back to its source file. Before each test the fixture catalogues one real file
 * through load_asset, so every test starts from a single record without licensing.
 */
#include "src/asset/catalog.h"

#include "src/asset/load_asset.h"
#include "src/asset/testing/image_bytes.h"
#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

namespace zarvo::asset {
namespace {

namespace fs = std::filesystem;

// Licensing records come from the licensing step; attaching treats them as
// opaque handles, so a handle that owns an unrelated object stands in.
std::shared_ptr<const licensing::LicensingRecord> stand_in(const std::shared_ptr<int> &owner) {
  // Shares ownership of the int while pointing at it under another type, so the result may be
  // compared but never dereferenced.
  return {owner, reinterpret_cast<const licensing::LicensingRecord *>(owner.get())};
}

class Licensing : public ::testing::Test {
protected:
  files::testing::TempTree tree;
  AssetCatalog catalog;
  LocaleAssets assets;
  std::shared_ptr<int> owner = std::make_shared<int>(1);
  // Members are initialised in order of declaration, so `tree` must stay above this line.
  fs::path source = tree.file("logo.png");
  output::OutputPath output = *output::validate_output_path("assets/logo.png");

  void SetUp() override {
    // A fatal failure here keeps the test body from running on an empty catalogue.
    ASSERT_TRUE(load_asset(catalog, asset::testing::en, assets,
                           *files::parse_logical_path("assets/logo.png"), output, source,
                           AssetOrigin::ContentAssets));
  }
};

TEST_F(Licensing, AttachesOnceBySourceOrByOutput) {
  ASSERT_TRUE(set_asset_licensing(catalog, source, stand_in(owner)));
  EXPECT_EQ(catalog.records.at(output).licensing.get(),
            reinterpret_cast<const licensing::LicensingRecord *>(owner.get()));
  // The other overload and another spelling still reach the record filled above; the error shows
  // the catalogued spelling.
  const auto again = set_asset_licensing(catalog, *output::validate_output_path("assets//logo.png"),
                                         stand_in(owner));
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message(),
            "asset catalog already has licensing for output assets/logo.png");
}

TEST_F(Licensing, RefusesUnknownFiles) {
  EXPECT_EQ(set_asset_licensing(catalog, tree / "other.png", stand_in(owner)).error().message(),
            "asset catalog has no entry for source " + (tree / "other.png").native());
  EXPECT_EQ(set_asset_licensing(catalog, *output::validate_output_path("x.png"), stand_in(owner))
                .error()
                .message(),
            "asset catalog has no entry for output x.png");
  // Neither failed call touched the asset that does exist.
  EXPECT_FALSE(catalog.records.at(output).licensing);
}

TEST_F(Licensing, PublicationCopiesTheRecordsSource) {
  EXPECT_EQ(catalog.copied_file_source(*output::validate_output_path("assets/./logo.png")), source);
}

} // namespace
} // namespace zarvo::asset
