// Content loading: the site's content/ folder turned into the PageCatalog
// that the site model takes over whole.
#pragma once

#include "src/errors/site_error.h"
#include "src/files/walk.h"
#include "src/site/loader/content_load_inputs.h"
#include "src/site/loader/page_catalog.h"

#include <expected>
#include <filesystem>
#include <map>
#include <vector>

namespace zarvo::site {

// In this order, the first failure ending it all: the entries of the content
// root (only "assets" and the configured locales' tags), content/assets,
// then each configured locale in locale order (its folder, walk,
// descriptors, subfolders, pages and sibling lists), then the configured
// Markdown messages; last the page tasks are sorted. The content root
// itself must have passed check_content_root (src/site/discovery/content_root.h)
// before.
std::expected<PageCatalog, errors::SiteError> load_site_content(const ContentLoadInputs &inputs);

} // namespace zarvo::site
