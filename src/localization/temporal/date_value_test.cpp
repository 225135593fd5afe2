/*
 * Checks the date and time readers through tables of input texts, each with a zone and the one
 * string expected back. The helpers turn a result into either its formatted value or its error, so
 * accepted and refused texts share a table. The Berlin and New York cases depend on the real
 * offsets of those zones, summer time included. The last test looks at the raw instants, before
 * any zone is applied.
 */
#include "src/localization/temporal/date_value.h"

#include <gtest/gtest.h>

namespace zarvo::localization {
namespace {

const config::SiteTimeZone &berlin_zone() {
  // The zone is a static object, so the tables can keep its address for as long as the tests run.
  static const config::SiteTimeZone zone = *config::find_time_zone("Europe/Berlin");
  return zone;
}

// The value and the error share one return type, so a wrong refusal shows its message in the
// failed comparison.
std::string date_or_message(const config::SiteTimeZone *zone, std::string_view text) {
  const auto date = parse_date_value(zone, text);
  if (!date) {
    return date.error();
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", date->year, unsigned(date->month),
                unsigned(date->day));
  return buffer;
}

std::string time_or_message(const config::SiteTimeZone *zone, std::string_view text) {
  const auto local = parse_time_value(zone, text);
  if (!local) {
    return local.error();
  }
  // The longest form for a four-digit year is 29 characters and the closing null, as in 2024-05-01
  // 12:00:00.123456789.
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02u:%02u:%02u.%09u", local->date.year,
                unsigned(local->date.month), unsigned(local->date.day), unsigned(local->hour),
                unsigned(local->minute), unsigned(local->second), local->nanosecond);
  return buffer;
}

// The helpers from here to needs_zone repeat the parser's wording in full, so a change to a
// message there has to be made here too.
std::string form(std::string_view text) {
  return "date value " + std::string(text) +
         " must use the four-digit ISO calendar-date form YYYY-MM-DD";
}
std::string invalid(std::string_view text) {
  return "date value " + std::string(text) + " has an invalid calendar date";
}
std::string not_instant(std::string_view text) {
  return "date value " + std::string(text) +
         " must be a four-digit ISO calendar date or RFC 3339 offset date-time";
}
std::string no_time(std::string_view text) {
  return "time value " + std::string(text) +
         " must be an RFC 3339 offset date-time; calendar dates do not have a time";
}
const std::string needs_zone =
    "time formatting requires site.time_zone; add an IANA time-zone name under [site]";

struct Case {
  // Null stands for a site without a time zone.
  const config::SiteTimeZone *zone;
  std::string text;
  std::string expected;
};

TEST(DateValue, DatesAndInstants) {
  // The same instant, 23:30 at -05:00, gives 1 May without a zone and 2 May in Berlin, where it is
  // 06:30. The text 9999-12-31T23:00:00Z is well formed but lies past the latest instant allowed.
  // The leap second at the end of 2016 keeps its date as written, yet is already 2017 in Berlin.
  const std::vector<Case> cases = {
      {nullptr, "2024-05-01", "2024-05-01"},
      {nullptr, "2024-02-29", "2024-02-29"},
      {nullptr, "0000-02-29", "0000-02-29"},
      {nullptr, "2024-5-01", form("2024-5-01")},
      {nullptr, "24-05-01", form("24-05-01")},
      {nullptr, " 2024-05-01", form(" 2024-05-01")},
      {nullptr, "2024-05-01 ", form("2024-05-01 ")},
      {nullptr, "2024-05-01t10:00:00Z", form("2024-05-01t10:00:00Z")},
      {nullptr, "2024-02-30", invalid("2024-02-30")},
      {nullptr, "2023-02-29", invalid("2023-02-29")},
      {nullptr, "2024-00-10", invalid("2024-00-10")},
      {nullptr, "2024-13-01", invalid("2024-13-01")},
      {nullptr, "2024-05-01T23:30:00-05:00", "2024-05-01"},
      {&berlin_zone(), "2024-05-01T23:30:00-05:00", "2024-05-02"},
      {&berlin_zone(), "2024-05-01", "2024-05-01"},
      {nullptr, "2024-05-01T10:00:00", not_instant("2024-05-01T10:00:00")},
      {nullptr, "2024-05-01T", not_instant("2024-05-01T")},
      {nullptr, "2024-02-30T10:00:00Z", not_instant("2024-02-30T10:00:00Z")},
      {nullptr, "2024-05-01T10:00:00Z ", not_instant("2024-05-01T10:00:00Z ")},
      {nullptr, "9999-12-31T23:00:00Z", not_instant("9999-12-31T23:00:00Z")},
      {nullptr, "2016-12-31T23:59:60Z", "2016-12-31"},
      {&berlin_zone(), "2016-12-31T23:59:60Z", "2017-01-01"},
      {nullptr, "2016-12-31T23:59:61Z", not_instant("2016-12-31T23:59:61Z")},
  };
  // The input is added to the failure output because the loop gives the same line number for each
  // row.
  for (const Case &c : cases) {
    EXPECT_EQ(date_or_message(c.zone, c.text), c.expected) << c.text;
  }
}

TEST(DateValue, TimesOnTheSiteClock) {
  // In the first row Berlin has just moved to summer time, at 01:00 UTC, so 01:30 UTC shows as
  // 03:30. At +25:59, 10:00 on 1 May is 08:01 UTC on 30 April, and two hours more give 10:01. A
  // plain date without a zone expects the complaint about the text, which shows that the text is
  // checked before the zone.
  const std::vector<Case> cases = {
      {&berlin_zone(), "2024-03-31T01:30:00Z", "2024-03-31 03:30:00.000000000"},
      {&berlin_zone(), "2024-01-15T12:00:00+01:00", "2024-01-15 12:00:00.000000000"},
      {&berlin_zone(), "2024-05-01T10:00:00.123456789Z", "2024-05-01 12:00:00.123456789"},
      {&berlin_zone(), "2024-05-01T10:00:00.5z", "2024-05-01 12:00:00.500000000"},
      {&berlin_zone(), "2024-05-01T10:00:00+25:59", "2024-04-30 10:01:00.000000000"},
      {&berlin_zone(), "2024-05-01T10:00:00.1234567891Z",
       no_time("2024-05-01T10:00:00.1234567891Z")},
      {&berlin_zone(), "2024-05-01T10:00:00+26:00", no_time("2024-05-01T10:00:00+26:00")},
      // A leap second is the last second of its minute.
      {&berlin_zone(), "2016-12-31T23:59:60Z", "2017-01-01 00:59:59.000000000"},
      {&berlin_zone(), "2016-12-31T23:59:60.5Z", "2017-01-01 00:59:59.500000000"},
      {&berlin_zone(), "2017-01-01T00:59:60+01:00", "2017-01-01 00:59:59.000000000"},
      {&berlin_zone(), "2024-05-01T10:00:61Z", no_time("2024-05-01T10:00:61Z")},
      {&berlin_zone(), "2024-05-01", no_time("2024-05-01")},
      {nullptr, "2024-05-01", no_time("2024-05-01")},
      {&berlin_zone(), "2024-05-01T10:00:00", no_time("2024-05-01T10:00:00")},
      {nullptr, "2024-05-01T10:00:00Z", needs_zone},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(time_or_message(c.zone, c.text), c.expected) << c.text;
  }
}

TEST(DateValue, ZoneNamesInAnyCaseFindTheirZone) {
  const auto lower = config::find_time_zone("america/new_york");
  ASSERT_TRUE(lower.has_value());
  // New York is four hours behind UTC in July, so noon becomes 08:00.
  EXPECT_EQ(time_or_message(&*lower, "2024-07-01T12:00:00Z"), "2024-07-01 08:00:00.000000000");
}

TEST(DateValue, InstantsKeepTheirOffsetAndFraction) {
  const auto instant = parse_rfc3339_instant("1970-01-01T01:00:00.25+01:00");
  ASSERT_TRUE(instant.has_value());
  // One hour after midnight at +01:00 is second 0, and the fraction .25 becomes 250000000
  // nanoseconds.
  EXPECT_EQ(*instant, (config::Instant{0, 250000000}));
  // Midnight at the start of year 0 is -62167219200 in UTC. The offset of 25:59, or 93540 seconds,
  // is subtracted and moves the instant back into year -1, which the instant reader still accepts.
  EXPECT_EQ(parse_rfc3339_instant("0000-01-01T00:00:00+25:59")->seconds,
            -62167219200 - (25 * 3600 + 59 * 60));
  // A leap second and the second before it give the same count, so the two texts cannot be told
  // apart once read.
  EXPECT_EQ(parse_rfc3339_instant("2016-12-31T23:59:60Z")->seconds,
            parse_rfc3339_instant("2016-12-31T23:59:59Z")->seconds);
}

} // namespace
} // namespace zarvo::localization
