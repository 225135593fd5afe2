/*
 * Checks how messages are formatted and located in a site with an English and a German locale, and
 * how numbers and dates are turned into text for Fluent. The first test writes two small .ftl
 * files, builds a catalog from them and queries it; the other two call the formatting and
 * option-reading functions directly. Input that cannot be formatted is expected to come back as an
 * empty optional, an error text or Fluent's none value, depending on the function.
 */
#include "src/localization/catalog_messages.h"

#include "src/localization/bundle_setup.h"
#include "src/localization/testing/catalog_site.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zarvo::localization {
namespace {

using testing::CatalogSite;

using testing::de;
using testing::en;

TEST(CatalogMessages, ServesContentLoading) {
  CatalogSite site({en, de});
  site.file("locales/en/main.ftl", "# Markers\nmarker = ({ $number })\nscroll = Scroll\n");
  site.file("locales/de/main.ftl", "scroll = Rollen\n");
  const LocalizationCatalog catalog = site.catalog();
  const CatalogMessages messages(catalog);
  // German has no marker, so the English pattern is used; U+2068 and U+2069 are the isolation
  // marks Fluent puts around an inserted value.
  EXPECT_EQ(messages.format_localized_message(de, "marker", 2).value(), "(\u20682\u2069)");
  EXPECT_EQ(messages.format_localized_message(de, "scroll", std::nullopt).value(), "Rollen");
  EXPECT_EQ(messages.format_localized_message(de, "none", std::nullopt).error().text,
            "message none is not defined for locale de");

  const auto definition = messages.find_definition(en, "marker");
  ASSERT_TRUE(definition.has_value());
  EXPECT_EQ(definition->source.name, "locales/en/main.ftl");
  EXPECT_EQ(definition->source.language, "Fluent");
  // "# Markers" and its line feed take 10 bytes, so marker starts at offset 10 and is 6 bytes
  // long.
  EXPECT_EQ(definition->span, (diagnostics::Span{10, 6}));
  EXPECT_FALSE(messages.find_definition(de, "marker").has_value())
      << "German only falls back to the English marker";
  EXPECT_EQ(messages.find_definition(de, "scroll")->source.name, "locales/de/main.ftl");
}

TEST(BundleSetup, NumbersThatTheDecimalFormatterCannotWriteAreLeftToFluent) {
  const bcp47::Locale *english = &en;
  EXPECT_EQ(format_fluent_number({1234.5, {}}, english), "1,234.5");
  EXPECT_EQ(format_fluent_number({1234.5, {}}, nullptr), std::nullopt);
  EXPECT_EQ(format_fluent_number({std::nan(""), {}}, english), std::nullopt);
  EXPECT_EQ(format_fluent_number({HUGE_VAL, {}}, english), std::nullopt);
  // A minimum of 4 with no maximum exceeds the default maximum of 3; the next two fail because 2
  // is above 1 and 40000 is above the limit of 32768.
  EXPECT_EQ(format_fluent_number({1.5, {4, std::nullopt, true}}, english), std::nullopt);
  EXPECT_EQ(format_fluent_number({1.5, {2, 1, true}}, english), std::nullopt);
  EXPECT_EQ(format_fluent_number({1.5, {0, 40000, true}}, english), std::nullopt);
  EXPECT_EQ(format_fluent_number({-0.0, {}}, english), "-0");
}

TEST(BundleSetup, DatetimeStyleOptions) {
  const fluent::Arguments named{{"dateStyle", fluent::Value("long")},
                                {"timeStyle", fluent::Value(3.0)},
                                {"x", fluent::Value("full")}};
  EXPECT_EQ(read_datetime_style_option(named, "dateStyle").value(), FormatStyle::Long);
  EXPECT_EQ(read_datetime_style_option(named, "timeStyle").error(),
            "DATETIME() option timeStyle must be a style string");
  EXPECT_EQ(read_datetime_style_option(named, "x").error(),
            "x must be \"short\", \"medium\", or \"long\", not \"full\"");
  // A missing option is a success without a style, unlike the two errors above.
  EXPECT_EQ(read_datetime_style_option(named, "absent").value(), std::nullopt);

  const std::optional<config::SiteTimeZone> no_zone;
  const fluent::Value date("2024-05-01");
  EXPECT_EQ(fluent_datetime_function(no_zone, en, {&date, 1}, {{"dateStyle", "short"}}),
            fluent::Value("5/1/24"));
  // A time without site.time_zone, a wrong style or no style at all give
  // Fluent's "no value".
  EXPECT_TRUE(
      fluent_datetime_function(no_zone, en, {&date, 1}, {{"timeStyle", "short"}}).is_none());
  EXPECT_TRUE(fluent_datetime_function(no_zone, en, {&date, 1}, {{"dateStyle", "full"}}).is_none());
  EXPECT_TRUE(fluent_datetime_function(no_zone, en, {&date, 1}, {}).is_none());
}

} // namespace
} // namespace zarvo::localization
