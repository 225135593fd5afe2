// What asset collection reads for each configured locale: its content
// folder with its walk, the page inputs it leaves out, its output prefix,
// and the content root's shared assets folder.
#pragma once

#include "src/asset/collect_assets.h"
#include "src/site/basics/model_basics.h"
#include "src/site/loader/page_catalog.h"

#include <map>

namespace zarvo::site {

// One record per configured locale, by locale. Every record borrows from
// `content` and `prefixes`, which must outlive it; `kit` may be null.
std::map<bcp47::Locale, asset::LocaleAssetSources>
gather_locale_asset_inputs(const std::filesystem::path &content_root, const PageCatalog &content,
                           const LocalePrefixes &prefixes, const asset::KitAssetInventory *kit);

} // namespace zarvo::site
