/*
 * Checks the Base64 encoder, then the integrity values of files that were really written and
 * catalogued. The fixture's add puts a file in a temporary tree and registers it with load_asset;
 * a test may then delete or replace that file before compute_asset_integrity reads it. This
 * separates what happens at loading from what happens at digesting.
 */
#include "src/asset/integrity.h"

#include "src/asset/base64.h"
#include "src/asset/load_asset.h"
#include "src/asset/testing/image_bytes.h"
#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zarvo::asset {
namespace {

namespace fs = std::filesystem;
using config::IntegrityAlgorithm;

// The inputs cover each possible remainder. "a" is 01100001, split into 011000 and 010000, which
// gives Y and Q plus two pads. The bytes fb ff reach the last two symbols of the alphabet, + and
// /.
TEST(Base64, PadsToWholeGroups) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"\xfb\xff", "+/8="}};
  for (const auto &[bytes, text] : cases) {
    EXPECT_EQ(base64_encode(
                  std::span(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size())),
              text);
  }
}

class CatalogIntegrity : public ::testing::Test {
protected:
  files::testing::TempTree tree;
  AssetCatalog catalog;
  LocaleAssets assets;

  // Writes the file below "src" but publishes it at output, so source and output paths differ.
  // Returns the source path so that a test can remove the file. The output must be a valid path,
  // because both conversions are dereferenced unchecked.
  fs::path add(std::string output, std::string_view bytes) {
    const fs::path source = tree.file("src" / fs::path(output), bytes);
    EXPECT_TRUE(load_asset(catalog, asset::testing::en, assets, *files::make_logical_path(output),
                           *output::validate_output_path(output), source, AssetOrigin::PageLocal));
    return source;
  }
};

TEST_F(CatalogIntegrity, DigestsWithEachAlgorithm) {
  add("abc.css", "abc");
  // An empty file never enters the read loop, yet must still get the digest of no bytes.
  add("empty.css", "");
  const struct {
    IntegrityAlgorithm algorithm;
    std::string_view abc;
    std::string_view empty;
  } cases[] = {
      {IntegrityAlgorithm::sha256, "sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=",
       "sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="},
      {IntegrityAlgorithm::sha384,
       "sha384-ywB1P0WjXou1oD1pmsZQBycsMqsO3tFjGotgWkP/W+2AhgcroefMI1i67KE0yCWn",
       "sha384-OLBgp1GsljhM2TJ+sbHjaiH9txEUvgdDTAzHv2P24donTt6/529l+9Ua0vFImLlb"},
      {IntegrityAlgorithm::sha512,
       "sha512-3a81oZNherrMQXNJriBBMRLm+k6JqX6iCp7u5ktV05ohkpkqJ0/"
       "BqDa6PCOj/uu9RU1EI2Q86A4qmslPpUyknw==",
       "sha512-z4PhNX7vuL3xVChQ1m2AB9Yg5AULVxXcg/SpIdNs6c5H0NE8XYXysP+DGNKHfuwvY7kxvUdBeoGlODJ6+"
       "SfaPg=="},
  };
  for (const auto &c : cases) {
    const auto values = compute_asset_integrity(catalog, c.algorithm);
    ASSERT_TRUE(values);
    EXPECT_EQ(values->at(*output::validate_output_path("abc.css")), c.abc);
    EXPECT_EQ(values->at(*output::validate_output_path("empty.css")), c.empty);
  }
}

TEST_F(CatalogIntegrity, ValuesDependOnlyOnTheBytes) {
  add("b/big.bin", std::string(200000, 'z')); // more than one read block
  add("a.css", "abc");
  add("c.css", "abc");
  const auto values = compute_asset_integrity(catalog, IntegrityAlgorithm::sha256);
  ASSERT_TRUE(values);
  ASSERT_EQ(values->size(), 3u);
  EXPECT_EQ(values->at(*output::validate_output_path("a.css")),
            values->at(*output::validate_output_path("c.css")));
  // 200000 is 3 * 65536 + 3392, so the last block is only partly filled and stale bytes behind it
  // must not be hashed.
  EXPECT_EQ(values->at(*output::validate_output_path("b/big.bin")),
            "sha256-gGxTs6qyGBHQC9DA2eM3Jv3XwI3ojfDZglL2mk8SCnQ=");
}

TEST_F(CatalogIntegrity, NoAlgorithmReadsNothing) {
  // The record stays in the catalog while its file is gone, so any attempt to read it would make
  // the call fail.
  fs::remove(add("a.css", "abc"));
  const auto values = compute_asset_integrity(catalog, std::nullopt);
  ASSERT_TRUE(values);
  EXPECT_TRUE(values->empty());
}

TEST_F(CatalogIntegrity, AVanishedFileStopsTheWalk) {
  const fs::path gone = add("a.css", "abc");
  // This file stays readable, so the failure can come only from a.css, and one good file must not
  // yield a partial map.
  add("b.css", "abc");
  fs::remove(gone);
  const auto values = compute_asset_integrity(catalog, IntegrityAlgorithm::sha512);
  ASSERT_FALSE(values);
  EXPECT_EQ(values.error().message(), "could not access asset " + gone.native());
  // A FIFO in its place fails as well, at once.
  ASSERT_EQ(::mkfifo(gone.c_str(), 0600), 0);
  // The catalog was filled while a regular file stood here, so the file's type has to be checked
  // again when it is digested.
  const auto fifo = compute_asset_integrity(catalog, IntegrityAlgorithm::sha512);
  ASSERT_FALSE(fifo);
  EXPECT_EQ(fifo.error().message(), "could not access asset " + gone.native());
}

} // namespace
} // namespace zarvo::asset
