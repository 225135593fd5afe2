/*
 * Finds how far a zone's clock is from UTC at an instant, using ICU's time zone data.
 * utc_offset_at gets ICU's zone object from icu_zone, which makes it on a name's first use in a
 * thread from the spelling that database_id finds.
 */
#include "src/localization/temporal/detail/zone_clock.h"

#include "lib/ascii/ascii.h"

#include <unicode/strenum.h>
#include <unicode/timezone.h>

#include <map>
#include <memory>
#include <string>

namespace zarvo::localization::temporal::detail {
namespace {

// The configuration accepts a zone name in any ASCII case; ICU wants the
// database's own spelling.
icu::UnicodeString database_id(std::string_view name) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::StringEnumeration> ids(icu::TimeZone::createEnumeration(status));
  std::int32_t length = 0;
  while (ids && U_SUCCESS(status)) {
    const char *id = ids->next(&length, status);
    if (id == nullptr) {
      break;
    }
    if (ascii::equal_ignoring_case({id, static_cast<std::size_t>(length)}, name)) {
      return icu::UnicodeString::fromUTF8(id);
    }
  }
  // A name that is not listed, or a failed enumeration, passes the name on as given; ICU answers
  // an unknown name with a zone that behaves like GMT.
  return icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), name.size()));
}

// Zones are looked up once per name and thread.
const icu::TimeZone &icu_zone(const std::string &name) {
  thread_local std::map<std::string, std::unique_ptr<icu::TimeZone>, std::less<>> zones;
  auto found = zones.find(name);
  if (found == zones.end()) {
    found = zones.emplace(name, icu::TimeZone::createTimeZone(database_id(name))).first;
  }
  // The reference stays valid until the thread ends, since entries are not erased.
  return *found->second;
}

} // namespace

std::int32_t utc_offset_at(const config::SiteTimeZone &zone, std::int64_t utc_seconds) {
  std::int32_t raw = 0;
  std::int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // ICU counts in milliseconds, and `false` marks the instant as UTC, not local time. Berlin in
  // summer gives 3600000 + 3600000, so 7200 seconds.
  icu_zone(zone.name).getOffset(static_cast<double>(utc_seconds) * 1000.0, false, raw, dst, status);
  return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
}

} // namespace zarvo::localization::temporal::detail
