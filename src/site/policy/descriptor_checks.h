// Pass B: the checks of a locale's descriptors against each other.
#pragma once

#include "src/errors/site_error.h"
#include "src/site/policy/directory_record.h"

#include <expected>

namespace zarvo::site {

// Pass B over the map, record by record: every directory requirement of
// the record's chain must be set by the record (MissingMetadata, related to
// the requirement), then a `pages.toc = false` and a `pages.footnotes =
// false` must switch off a setting the record would otherwise inherit.
// These failures name the descriptor by its walked path.
std::expected<void, errors::SiteError> check_descriptor_map(const DescriptorMap &map);

} // namespace zarvo::site
