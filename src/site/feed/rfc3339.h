// How feeds, sitemaps and search indexes write an instant: RFC 3339 in UTC.
#pragma once

#include "src/config/time_zone.h"

#include <string>

namespace zarvo::site::feed {

// YYYY-MM-DDThh:mm:ss, then a fraction only when the nanoseconds are not
// zero (nine digits less their trailing zeros), then "Z":
// 2024-06-01T00:00:00Z, 2024-06-01T00:00:00.25Z. Years outside 0..9999
// keep their sign and all their digits.
std::string rfc3339_text(const config::Instant &instant);

} // namespace zarvo::site::feed
