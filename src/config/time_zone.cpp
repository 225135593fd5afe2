/*
 * Looks up time zones in ICU's database and converts local date-times to UTC instants.
 * find_time_zone gives the zone that resolve_local_datetime needs, with its rules wrapped in
 * ZoneRules. A local time that a clock change skips or repeats is refused with a message naming
 * both offsets, not settled by a silent choice. ZoneRules works in milliseconds, as ICU does,
 * while instants and printed offsets are in seconds.
 */
#include "src/config/time_zone.h"

#include "lib/ascii/ascii.h"
#include "lib/quoted_form/quoted_form.h"

#include <unicode/basictz.h>
#include <unicode/strenum.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace zarvo::config {

// Owns the ICU zone and offers const queries only, so that copies of a SiteTimeZone can share one
// object.
class ZoneRules {
public:
  explicit ZoneRules(std::unique_ptr<icu::BasicTimeZone> zone) : zone_(std::move(zone)) {}

  // The total UTC offset in milliseconds that a local wall-clock time (in
  // milliseconds since the epoch) gets when a transition around it is read
  // with the offset in force before it (`former`) or after it.
  std::int32_t offset_from_local(double local_ms, bool former) const {
    const UTimeZoneLocalOption option = former ? UCAL_TZ_LOCAL_FORMER : UCAL_TZ_LOCAL_LATTER;
    std::int32_t raw = 0;
    std::int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The option is passed twice, once for skipped and once for repeated times, so both kinds are
    // read from the same side of the change. ICU gives the standard offset and the daylight saving
    // apart; their sum is the total.
    zone_->getOffsetFromLocal(local_ms, option, option, raw, dst, status);
    return raw + dst;
  }

  // The total UTC offset in milliseconds at an instant.
  std::int32_t offset_at(double utc_ms) const {
    std::int32_t raw = 0;
    std::int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The false says that the time is UTC, not local.
    zone_->getOffset(utc_ms, false, raw, dst, status);
    return raw + dst;
  }

private:
  std::unique_ptr<icu::BasicTimeZone> zone_;
};

namespace {

// Identifiers that ICU carries beside the IANA names: the three-letter IDs
// kept for Java compatibility, the SystemV zones, and names that IANA has
// withdrawn.
bool is_icu_only(std::string_view id) {
  static constexpr std::array<std::string_view, 27> legacy{
      "ACT",           "AET",
      "AGT",           "ART",
      "AST",           "BET",
      "BST",           "CAT",
      "CNT",           "CST",
      "CTT",           "EAT",
      "ECT",           "IET",
      "IST",           "JST",
      "MIT",           "NET",
      "NST",           "PLT",
      "PNT",           "PRT",
      "PST",           "SST",
      "VST",           "Canada/East-Saskatchewan",
      "US/Pacific-New"};
  // An exact comparison is enough, because the ID comes from ICU in its own spelling: a configured
  // "pst" is tested here as "PST".
  return id.starts_with("SystemV/") || std::ranges::find(legacy, id) != legacy.end();
}

// The database's own spelling of `name`.
std::optional<std::string> find_zone_id(std::string_view name) {
  UErrorCode status = U_ZERO_ERROR;
  // No region or offset filter is set, so aliases are listed too. Names outside the list, such as
  // the custom form "GMT+05:00", are not found, although createTimeZone would accept them.
  std::unique_ptr<icu::StringEnumeration> ids(
      icu::TimeZone::createTimeZoneIDEnumeration(UCAL_ZONE_TYPE_ANY, nullptr, nullptr, status));
  if (U_FAILURE(status) || !ids) {
    return std::nullopt;
  }
  std::int32_t length = 0;
  while (const char *id = ids->next(&length, status)) {
    const std::string_view candidate(id, static_cast<std::size_t>(length));
    if (ascii::equal_ignoring_case(candidate, name) && !is_icu_only(candidate)) {
      return std::string(candidate);
    }
  }
  return std::nullopt;
}

// Days from 1970-01-01 in the Gregorian calendar. Years are counted from March so that the leap
// day comes last. For 1970-01-01 the year becomes 1969, era 4, year of era 369, day of year 306
// and day of era 135080; 4 * 146097 + 135080 - 719468 = 0.
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2;
  // Division truncates toward zero, so 399 is taken off first to round negative years down: year
  // -1 belongs to era -1.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto year_of_era = static_cast<unsigned>(year - era * 400);
  // Five months from March on have 153 days, which gives the start of each month without a table.
  const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + static_cast<std::int64_t>(day_of_era) - 719468;
}

// Inclusive bounds, in seconds since the epoch, for the instant after the offset is applied.
constexpr std::int64_t earliest_second = -377705023201;
constexpr std::int64_t latest_second = 253402207200;

} // namespace

std::optional<SiteTimeZone> find_time_zone(std::string_view name) {
  const auto id = find_zone_id(name);
  if (!id) {
    return std::nullopt;
  }
  // ICU returns a substitute zone for an unknown ID instead of failing, which is why the name is
  // looked up first.
  std::unique_ptr<icu::TimeZone> zone(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(*id)));
  // The query by local time with explicit options belongs to BasicTimeZone, so another kind of
  // zone is of no use here.
  auto *basic = dynamic_cast<icu::BasicTimeZone *>(zone.get());
  if (basic == nullptr) {
    return std::nullopt;
  }
  // Ownership passes to the pointer made below; without the release both would delete the zone. On
  // the early return above, zone still owns it.
  zone.release();
  return SiteTimeZone{std::string(name), std::make_shared<const ZoneRules>(
                                             std::unique_ptr<icu::BasicTimeZone>(basic))};
}

// Shows only the parts needed: 3600 gives "+01", -12600 gives "-03:30" and 3208 gives "+00:53:28".
std::string offset_text(std::int32_t seconds) {
  if (seconds == 0) {
    return "+00";
  }
  const char sign = seconds < 0 ? '-' : '+';
  const std::int32_t magnitude = seconds < 0 ? -seconds : seconds;
  const int hours = magnitude / 3600;
  const int minutes = magnitude / 60 % 60;
  const int rest = magnitude % 60;
  char buffer[16];
  if (rest != 0) {
    std::snprintf(buffer, sizeof buffer, "%c%02d:%02d:%02d", sign, hours, minutes, rest);
  } else if (minutes != 0) {
    std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", sign, hours, minutes);
  } else {
    std::snprintf(buffer, sizeof buffer, "%c%02d", sign, hours);
  }
  return buffer;
}

std::expected<Instant, std::string> resolve_local_datetime(const SiteTimeZone &zone,
                                                           std::string_view field,
                                                           const toml::DateTime &local) {
  const std::string label = "field `" + std::string(field) + "` ";
  const std::string in_zone = "in site.time_zone " + quoted_form::text(zone.name);
  // Needs a date and a time without an offset. Second 60 is refused, since the count of seconds
  // has no place for a leap second.
  if (!local.date || !local.time || local.offset_minutes || local.time->second > 59) {
    return std::unexpected(label + "contains an invalid local date-time");
  }
  const toml::Date &date = *local.date;
  const toml::Time &time = *local.time;
  // The wall-clock time counted as if it were UTC; the zone's offset is taken off at the end.
  const std::int64_t local_seconds = days_from_civil(date.year, date.month, date.day) * 86400 +
                                     time.hour * 3600 + time.minute * 60 + time.second;
  const double local_ms = static_cast<double>(local_seconds) * 1000.0;

  const std::int32_t former = zone.rules->offset_from_local(local_ms, true);
  const std::int32_t latter = zone.rules->offset_from_local(local_ms, false);
  // An offset holds if the instant it leads to really has that offset.
  auto holds = [&](std::int32_t offset) {
    return zone.rules->offset_at(local_ms - offset) == offset;
  };
  std::int32_t offset = former;
  // Equal offsets mean no change is near. In Europe/Berlin, 02:30 on 2024-03-31 gives +01 and +02,
  // and neither holds: a gap. On 2024-10-27 the same time gives +02 and +01, and both hold: it
  // occurs twice.
  if (former != latter) {
    const bool former_holds = holds(former);
    const bool latter_holds = holds(latter);
    const std::string change = ": the clock moves from " + offset_text(former / 1000) + " to " +
                               offset_text(latter / 1000);
    if (!former_holds && !latter_holds) {
      return std::unexpected(label + "does not exist " + in_zone + change +
                             "; choose a local time outside that gap");
    }
    if (former_holds && latter_holds) {
      return std::unexpected(label + "occurs twice " + in_zone + change +
                             "; choose a local time outside that repeated interval");
    }
    offset = former_holds ? former : latter;
  }
  const std::int64_t seconds = local_seconds - offset / 1000;
  if (seconds < earliest_second || seconds > latest_second) {
    return std::unexpected(label + "could not be resolved " + in_zone);
  }
  // The offset moves whole seconds, so the nanoseconds carry over unchanged.
  return Instant{seconds, time.nanosecond};
}

} // namespace zarvo::config
