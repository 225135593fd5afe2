// Content loading: the site's content/ folder turned into the PageCatalog
// that the site model takes over whole.
#pragma once

#include "src/errors/site_error.h"
#include "src/site/files/walk.h"
#include "src/site/loader/content_load_inputs.h"

#include <expected>
#include <filesystem>
#include <map>
#include <vector>

namespace zarvo::site {

// What content loading hands on. The pages, the drafts left out, the
// sibling lists, the claimed files and the page render tasks join it with
// the page loader.
struct PageCatalog {
  std::filesystem::path assets_path;     // content/assets, whether or not it exists
  std::vector<WalkEntry> assets_listing; // its walk, the folder first; empty without it
  // Each locale's walk of its folder, the folder first, by locale.
  std::map<config::Locale, std::vector<WalkEntry>> locale_listings;
};

// In this order, the first failure ending it all: the entries of the content
// root (only "assets" and the configured locales' tags), content/assets,
// then each configured locale in locale order (its folder, walk,
// descriptors, subfolders and pages). The content root itself must have
// passed check_content_root (discovery/content_root.h) before.
std::expected<PageCatalog, errors::SiteError> load_site_content(const ContentLoadInputs &inputs);

} // namespace zarvo::site
