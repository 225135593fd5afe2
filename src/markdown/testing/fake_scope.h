// A page scope for tests: assets and pages given by the test, looked up
// exactly, with the lookup failures' texts of the real scopes.
#pragma once

#include "src/markdown/scope.h"

#include <map>
#include <set>
#include <string>

namespace zarvo::markdown::testing {

class FakeScope final : public PageScope {
public:
  std::map<std::string, ResolvedAsset, std::less<>> assets;
  // By "locale:id"; references without a locale are looked up in "en".
  std::map<std::string, std::string, std::less<>> pages;
  std::set<std::string, std::less<>> drafts;

  FakeScope &image(const std::string &id, std::optional<Dimensions> dimensions) {
    assets[id] = {"/site/" + id, dimensions, true};
    return *this;
  }

  std::expected<ResolvedAsset, std::string> resolve_asset_reference(std::string_view id,
                                                                    bool) const override {
    if (auto it = assets.find(id); it != assets.end()) {
      return it->second;
    }
    return std::unexpected("asset " + std::string(id) + " was not found");
  }

  std::expected<std::string, PageLookupFailure>
  resolve_page_reference(std::string_view id,
                         std::optional<std::string_view> locale) const override {
    const std::string key = std::string(locale.value_or("en")) + ":" + std::string(id);
    if (auto it = pages.find(key); it != pages.end()) {
      return it->second;
    }
    if (drafts.contains(key)) {
      return std::unexpected(PageLookupFailure{true, "page " + std::string(id) + " is a draft"});
    }
    return std::unexpected(
        PageLookupFailure{false, "rendered page " + std::string(id) + " was not found"});
  }
};

} // namespace zarvo::markdown::testing
