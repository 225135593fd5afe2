// Test support: a site tree with copied assets catalogued by hand, the way
// collect_assets would list them.
#pragma once

#include "src/asset/catalog.h"
#include "src/files/testing/test_tree.h"
#include "src/licensing/license_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace zarvo::licensing::testing {

struct LicensingSite {
  files::testing::TempTree tree;
  asset::AssetCatalog catalog;
  LicenseTextSet texts;

  LicensingSite() { texts.directory = tree / "LICENSES"; }

  // Writes the file at `source` (below the root) and catalogues it at `output`.
  void copied_asset(const std::string &source, const std::string &output) {
    const std::filesystem::path path = tree.file(source, "bytes");
    output::OutputPath at = output::validate_output_path(output).value();
    catalog.outputs_by_source.emplace(path, at);
    catalog.records.emplace(
        at, asset::AssetRecord{path, nullptr, std::nullopt, asset::AssetOrigin::ContentAssets});
    catalog.output_paths.push_back(at);
  }

  void license_text(const std::string &identifier) { texts.identifiers.insert(identifier); }

  const asset::AssetRecord &entry(const std::string &output) const {
    return catalog.records.at(output::validate_output_path(output).value());
  }

  // A failure's message with the tree's root written as "$".
  std::string shown(std::string message) const {
    const std::string root = tree.root().string();
    for (std::size_t at; (at = message.find(root)) != std::string::npos;) {
      message.replace(at, root.size(), "$");
    }
    return message;
  }
};

} // namespace zarvo::licensing::testing
