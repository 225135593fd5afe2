// The output suffix and the sibling weight of a page.
#pragma once

#include "src/files/logical_path.h"
#include "src/site/page/raw_page.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::site {

// Leading dots removed; the rest must be a non-empty extension without "/",
// "\" or NUL: "field `suffix` must be a non-empty filename extension without
// path separators".
std::expected<std::string, std::string> check_page_suffix(std::string_view suffix);

// An integer is the weight; absent is 0, or none on an index page (ID
// "index" or ending in "/index"); `false` is none on an ordinary page and
// refused on an index page; anything else is refused. None leaves the page
// out of sibling ordering.
std::expected<std::optional<std::int64_t>, std::string>
read_page_weight(const std::optional<toml::Value> &raw, const files::PageId &id);

} // namespace zarvo::site
