/*
 * Checks zone lookup, the turning of local times into instants and the text of offsets. The
 * resolving cases look up a zone, build a local date-time and compare either the instant or the
 * whole refusal message, word for word. They rest on Berlin's clock changes in 2026, so they
 * depend on the zone data as well as on the code.
 */
#include "src/config/time_zone.h"

#include <gtest/gtest.h>

namespace zarvo::config {
namespace {

toml::DateTime local(int year, int month, int day, int hour, int minute, int second = 0,
                     std::uint32_t nanosecond = 0) {
  toml::DateTime value;
  value.date = toml::Date{static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month),
                          static_cast<std::uint8_t>(day)};
  value.time = toml::Time{static_cast<std::uint8_t>(hour),
                          static_cast<std::uint8_t>(minute),
                          static_cast<std::uint8_t>(second),
                          true,
                          nanosecond,
                          0};
  return value;
}

TEST(TimeZone, FindsIanaNamesRegardlessOfAsciiCase) {
  for (const char *name : {"Europe/Berlin", "europe/berlin", "UTC", "utc", "Etc/GMT+5",
                           "US/Eastern", "Asia/Calcutta", "EST"}) {
    const auto zone = find_time_zone(name);
    ASSERT_TRUE(zone) << name;
    // The name comes back as the caller wrote it: "utc" stays "utc" although the match ignores
    // case.
    EXPECT_EQ(zone->name, name);
  }
  // The whole name has to match, so a trailing space is refused and not trimmed.
  for (const char *name :
       {"Mars/Olympus", "", "Europe/Berlin ", "PST", "SystemV/AST4", "Etc/Unknown"}) {
    EXPECT_FALSE(find_time_zone(name)) << name;
  }
}

TEST(TimeZone, ResolvesLocalTimesAndRefusesGapsAndFolds) {
  const SiteTimeZone berlin = *find_time_zone("Europe/Berlin");
  const SiteTimeZone utc = *find_time_zone("UTC");
  const SiteTimeZone kolkata = *find_time_zone("Asia/Kolkata");

  // The two sides of the spring gap: 01:59:59 at +01 and 03:00:00 at +02 are one second apart as
  // instants, 1774745999 and 1774746000.
  EXPECT_EQ(resolve_local_datetime(berlin, "published", local(2026, 3, 29, 1, 59, 59)),
            (Instant{1774745999, 0})); // 2026-03-29T00:59:59Z
  EXPECT_EQ(resolve_local_datetime(berlin, "published", local(2026, 3, 29, 3, 0)),
            (Instant{1774746000, 0})); // 2026-03-29T01:00:00Z
  // The repeated hour runs from 02:00 up to but not including 03:00, so 03:00 occurs once and is
  // read at +01.
  EXPECT_EQ(resolve_local_datetime(berlin, "published", local(2026, 10, 25, 3, 0)),
            (Instant{1792893600, 0})); // 2026-10-25T02:00:00Z
  EXPECT_EQ(resolve_local_datetime(kolkata, "published", local(2026, 1, 1, 0, 0)),
            (Instant{1767205800, 0})); // 2025-12-31T18:30:00Z
  EXPECT_EQ(resolve_local_datetime(utc, "published", local(2026, 3, 1, 10, 0, 0, 250000000)),
            (Instant{1772359200, 250000000}));

  EXPECT_EQ(resolve_local_datetime(berlin, "published", local(2026, 3, 29, 2, 30)).error(),
            "field `published` does not exist in site.time_zone \"Europe/Berlin\": the clock "
            "moves from +01 to +02; choose a local time outside that gap");
  EXPECT_EQ(resolve_local_datetime(berlin, "updated", local(2026, 10, 25, 2, 30)).error(),
            "field `updated` occurs twice in site.time_zone \"Europe/Berlin\": the clock moves "
            "from +02 to +01; choose a local time outside that repeated interval");
  EXPECT_EQ(resolve_local_datetime(utc, "published", local(9999, 12, 31, 23, 0)).error(),
            "field `published` could not be resolved in site.time_zone \"UTC\"");
  // Second 60 is refused even at the end of a UTC day, so a leap second cannot be written.
  EXPECT_EQ(resolve_local_datetime(utc, "published", local(2026, 12, 31, 23, 59, 60)).error(),
            "field `published` contains an invalid local date-time");
}

TEST(TimeZone, OffsetTexts) {
  EXPECT_EQ(offset_text(0), "+00");
  EXPECT_EQ(offset_text(3600), "+01");
  EXPECT_EQ(offset_text(-3 * 3600), "-03");
  EXPECT_EQ(offset_text(5 * 3600 + 30 * 60), "+05:30");
  // The sign is written once for the whole offset: -34200 seconds gives -09:30.
  EXPECT_EQ(offset_text(-(9 * 3600 + 30 * 60)), "-09:30");
  EXPECT_EQ(offset_text(5 * 3600 + 53 * 60 + 28), "+05:53:28");
}

} // namespace
} // namespace zarvo::config
