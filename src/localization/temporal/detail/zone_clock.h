// The wall clock of the site's time zone at an instant.
#pragma once

#include "src/config/time_zone.h"

#include <cstdint>

namespace zarvo::localization::temporal::detail {

// The zone's total UTC offset in seconds (daylight saving time included)
// at `utc_seconds` since 1970-01-01T00:00:00Z.
std::int32_t utc_offset_at(const config::SiteTimeZone &zone, std::int64_t utc_seconds);

} // namespace zarvo::localization::temporal::detail
