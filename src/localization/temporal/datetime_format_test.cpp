/*
 * Checks the style parser and the three formatting functions against exact English, German, Thai
 * and French output, with Europe/Berlin as the site's zone. The `date` and `time` helpers fold a
 * result into one string, the text or else the error message, so one EXPECT_EQ form serves both
 * outcomes. Both also turn ICU's narrow spaces into plain ones, which lets the expected strings be
 * typed with an ordinary space.
 */
#include "src/localization/temporal/datetime_format.h"

#include <gtest/gtest.h>

#include <thread>

namespace zarvo::localization {
namespace {

bcp47::Locale locale(std::string language, std::optional<std::string> region = {}) {
  return {std::move(language), std::nullopt, std::move(region), {}};
}

// The formatting functions take a pointer to the zone, so it sits in a static that outlives each
// call.
const config::SiteTimeZone &berlin() {
  static const config::SiteTimeZone zone = *config::find_time_zone("Europe/Berlin");
  return zone;
}

// ICU writes a narrow no-break space before "PM" in English times.
std::string plain_spaces(std::string text) {
  for (std::size_t at; (at = text.find("\u202f")) != std::string::npos;) {
    // U+202F takes three bytes in UTF-8, so three bytes give way to one space; the loop ends once
    // none is left.
    text.replace(at, 3, " ");
  }
  return text;
}

std::string date(const bcp47::Locale &where, std::string_view value, FormatStyle style) {
  auto text = format_localized_date(where, &berlin(), value, style);
  return plain_spaces(text ? *text : text.error());
}

std::string time(std::string_view value, FormatStyle style) {
  auto text = format_localized_time(locale("en"), &berlin(), value, style);
  return plain_spaces(text ? *text : text.error());
}

TEST(FormatStyle, OnlyTheThreeNames) {
  EXPECT_EQ(parse_format_style("short", "date style"), FormatStyle::Short);
  EXPECT_EQ(parse_format_style("medium", "date style"), FormatStyle::Medium);
  EXPECT_EQ(parse_format_style("long", "date style"), FormatStyle::Long);
  EXPECT_EQ(parse_format_style("full", "date style").error(),
            "date style must be \"short\", \"medium\", or \"long\", not \"full\"");
  EXPECT_EQ(parse_format_style("", "timeStyle").error(),
            "timeStyle must be \"short\", \"medium\", or \"long\", not \"\"");
  // Matching is exact: another case or a leading space is enough to be refused.
  for (const char *wrong : {"Short", "LONG", " short", "a\"b\n"}) {
    EXPECT_FALSE(parse_format_style(wrong, "x").has_value()) << wrong;
  }
  EXPECT_EQ(parse_format_style("a\"b\n", "x").error(),
            "x must be \"short\", \"medium\", or \"long\", not \"a\\\"b\\n\"");
}

// The instant below, 23:30 at -05:00, is 04:30 UTC on May 2 and 06:30 in Berlin, hence a date one
// day later than the one written.
TEST(FormatLocalized, DatesAtEachLength) {
  EXPECT_EQ(date(locale("en"), "2024-05-01", FormatStyle::Short), "5/1/24");
  EXPECT_EQ(date(locale("en"), "2024-05-01", FormatStyle::Medium), "May 1, 2024");
  EXPECT_EQ(date(locale("en"), "2024-05-01", FormatStyle::Long), "May 1, 2024");
  EXPECT_EQ(date(locale("de"), "2024-05-01", FormatStyle::Long), "1. Mai 2024");
  // An instant's date is the one of the site's clock.
  EXPECT_EQ(date(locale("en"), "2024-05-01T23:30:00-05:00", FormatStyle::Medium), "May 2, 2024");
  // Dates before the Julian reform stay Gregorian.
  EXPECT_EQ(date(locale("en"), "1000-03-01", FormatStyle::Medium), "Mar 1, 1000");
  EXPECT_EQ(date(locale("en"), "2024-13-01", FormatStyle::Medium),
            "date value 2024-13-01 has an invalid calendar date");
}

TEST(FormatLocalized, DatesInTheLocalesOwnCalendar) {
  // Thai shows the Buddhist era: 2024 is 2567.
  EXPECT_NE(date(locale("th", "TH"), "2024-05-01", FormatStyle::Long).find("2567"),
            std::string::npos);
}

// Berlin is two hours ahead of UTC in May, so 10:00:05Z reads 12:00:05. On 31 December it is one
// hour ahead, which takes the leap second at 23:59:60Z to 12:59:59 AM.
TEST(FormatLocalized, TimesShowSecondsExceptShort) {
  EXPECT_EQ(time("2024-05-01T10:00:05Z", FormatStyle::Short), "12:00 PM");
  EXPECT_EQ(time("2024-05-01T10:00:05Z", FormatStyle::Medium), "12:00:05 PM");
  EXPECT_EQ(time("2024-05-01T10:00:05Z", FormatStyle::Long), "12:00:05 PM");
  // A leap second shows as the last second of its minute.
  EXPECT_EQ(time("2016-12-31T23:59:60Z", FormatStyle::Medium), "12:59:59 AM");
  EXPECT_EQ(time("2024-05-01", FormatStyle::Short),
            "time value 2024-05-01 must be an RFC 3339 offset date-time; calendar dates do not "
            "have a time");
  // Called directly because the `time` helper passes Berlin's zone.
  EXPECT_EQ(format_localized_time(locale("en"), nullptr, "2024-05-01T10:00:05Z", FormatStyle::Short)
                .error(),
            "time formatting requires site.time_zone; add an IANA time-zone name under [site]");
}

TEST(FormatLocalized, DateTimesCombineBothLengths) {
  const auto both = [](FormatStyle date_style, FormatStyle time_style) {
    return plain_spaces(*format_localized_datetime(locale("en"), &berlin(), "2024-05-01T10:00:05Z",
                                                   date_style, time_style));
  };
  // Opposite lengths for the two parts would reveal swapped style arguments.
  EXPECT_EQ(both(FormatStyle::Short, FormatStyle::Long), "5/1/24, 12:00:05 PM");
  EXPECT_EQ(both(FormatStyle::Long, FormatStyle::Short), "May 1, 2024 at 12:00 PM");
}

TEST(FormatLocalized, EachThreadKeepsItsOwnFormatters) {
  std::string elsewhere;
  // The join comes before `elsewhere` is read, and it also ends the thread and its thread_local
  // formatters. The second call must therefore work from a set built in this thread.
  std::thread([&] { elsewhere = date(locale("fr"), "2024-05-01", FormatStyle::Long); }).join();
  EXPECT_EQ(elsewhere, "1 mai 2024");
  EXPECT_EQ(date(locale("fr"), "2024-05-01", FormatStyle::Long), "1 mai 2024");
}

} // namespace
} // namespace zarvo::localization
