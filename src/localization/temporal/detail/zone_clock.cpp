#include "src/localization/temporal/detail/zone_clock.h"

#include <unicode/strenum.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace zarvo::localization::detail {
namespace {

bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return std::ranges::equal(a, b, [&](char x, char y) { return fold(x) == fold(y); });
}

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
    if (same_ignoring_ascii_case({id, static_cast<std::size_t>(length)}, name)) {
      return icu::UnicodeString::fromUTF8(id);
    }
  }
  return icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), name.size()));
}

// Zones are looked up once per name and thread.
const icu::TimeZone &icu_zone(const std::string &name) {
  thread_local std::map<std::string, std::unique_ptr<icu::TimeZone>, std::less<>> zones;
  auto found = zones.find(name);
  if (found == zones.end()) {
    found = zones.emplace(name, icu::TimeZone::createTimeZone(database_id(name))).first;
  }
  return *found->second;
}

} // namespace

std::int32_t utc_offset_at(const config::SiteTimeZone &zone, std::int64_t utc_seconds) {
  std::int32_t raw = 0;
  std::int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  icu_zone(zone.name).getOffset(static_cast<double>(utc_seconds) * 1000.0, false, raw, dst, status);
  return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
}

} // namespace zarvo::localization::detail
