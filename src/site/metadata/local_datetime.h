// Date-time fields of content definitions, read as instants in the site's
// time zone.
#pragma once

#include "src/config/time_zone.h"
#include "src/site/metadata/definition_text.h"

#include "lib/toml/document.h"

#include <expected>
#include <string_view>

namespace zarvo::site {

// The instant that `value`, a TOML local date-time (a date and a time, no
// offset), denotes in `zone`. Failures, all at the value's span:
//   field `F` must be a TOML local date-time without a UTC offset
//   field `F` requires site.time_zone; add an IANA time-zone name such as
//     "Europe/Berlin" under [site]   (one line; `zone` is null)
//   and the refusals of config::resolve_local_datetime (gaps, folds, range).
std::expected<config::Instant, errors::SiteError>
read_local_datetime_field(std::string_view field, const toml::Value &value,
                          const config::SiteTimeZone *zone, const DefinitionText &file);

} // namespace zarvo::site
