// The `pages` table of a directory descriptor: the page policy that the
// pages below the folder inherit.
#pragma once

#include "src/config/collections.h"
#include "src/site/policy/descriptor_file.h"
#include "src/site/policy/directory_record.h"

#include <expected>

namespace zarvo::site {

// Checks each field that `pages` writes, in the order sitemap, toc,
// footnotes, metadata, template, collections, authors, and stores it in
// `record`. `pages.sitemap` needs [sitemap] in zarvo.toml ("field
// `pages.sitemap` requires [sitemap] in zarvo.toml") and accepts only false
// ("field `pages.sitemap` accepts only false; omit it to keep ordinary
// sitemap membership"). The collection memberships and the author list share
// the record's source.
std::expected<void, errors::SiteError>
apply_page_policy(const RawPagePolicy &pages, DirectoryRecord &record, const DefinitionText &file,
                  const config::CollectionMap &collections, bool sitemap_configured);

} // namespace zarvo::site
