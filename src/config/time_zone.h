// The site's time zone and the reading of local date-times in it. Zones
// come from ICU's built-in copy of the IANA time-zone database; the
// system's zone files are never read.
#pragma once

#include "lib/toml/date_time.h"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::config {

// The rules of one zone: its UTC offsets and when they change.
class ZoneRules;

// site.time_zone: the name as written and the zone it names.
struct SiteTimeZone {
  std::string name;
  std::shared_ptr<const ZoneRules> rules;
};

// The zone whose IANA name equals `name` regardless of ASCII letter case
// ("europe/berlin" finds Europe/Berlin), or nothing. UTC is always found.
std::optional<SiteTimeZone> find_time_zone(std::string_view name);

// A point in time: seconds since 1970-01-01T00:00:00Z and nanoseconds.
struct Instant {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;

  friend bool operator==(const Instant &, const Instant &) = default;
};

// The instant that a local date-time (a date and a time, no offset) denotes
// in `zone`, or the message that refuses it, naming the field `field`:
//   field `F` contains an invalid local date-time
//   field `F` does not exist in site.time_zone "Z": the clock moves from
//     +01 to +02; choose a local time outside that gap
//   field `F` occurs twice in site.time_zone "Z": the clock moves from +02
//     to +01; choose a local time outside that repeated interval
//   field `F` could not be resolved in site.time_zone "Z"
// (each on one line; the zone name in quoted form). There is no rule for
// choosing a side of a gap or fold: the author must write another time.
std::expected<Instant, std::string> resolve_local_datetime(const SiteTimeZone &zone,
                                                           std::string_view field,
                                                           const toml::DateTime &local);

// An offset as the messages above show it: "+00", "+05:30", "-03",
// "+05:53:28".
std::string offset_text(std::int32_t seconds);

} // namespace zarvo::config
