// The collections a page joins, written in the page or inherited from a
// directory descriptor's `pages` table.
#pragma once

#include "src/config/collections.h"
#include "src/site/metadata/authors.h"

#include <expected>
#include <span>
#include <string>
#include <vector>

namespace zarvo::site {

struct CollectionMembership {
  std::string name;                 // as written
  diagnostics::SharedSource source; // the file, shared by the memberships of one list
  diagnostics::Span span;           // the name
};

// Checks each name in order: a simple identifier ("collection name "N" must
// be a simple template identifier"), configured in zarvo.toml ("collection
// "N" is not configured; add a [collections.N] table to zarvo.toml" when none
// is, else "...; available collections: a, b"), and not already in this list
// (DuplicateCollectionMembership at the second, related to the first).
// `source` is the file's source, which the memberships and failures share.
std::expected<std::vector<CollectionMembership>, errors::SiteError>
check_configured_names(std::span<const config::Spanned<std::string>> names,
                       const config::CollectionMap &collections, const DefinitionText &file,
                       const diagnostics::SharedSource &source);

} // namespace zarvo::site
