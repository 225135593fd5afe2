/*
 * Renders short templates through TemplateSite and compares the text, for the number and date
 * functions, t() and highlight_css(). A failed render comes back as text starting with "error: ",
 * so failures are checked the same way as results. Some tests change the site's inputs halfway and
 * render again, so the order of their statements matters: the earlier expectations hold only
 * before the change.
 */
#include "src/localization/testing/catalog_site.h"
#include "src/template/runtime/testing/template_site.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

using testing::TemplateSite;

// Both views point to string literals in the tests, so nothing has to own them.
struct Case {
  std::string_view source;
  std::string_view expected;
};

// The cases run on one shared site, and a mismatch does not stop the later ones; the template
// source is printed to tell which case failed.
void expect_renders(TemplateSite &site, std::initializer_list<Case> cases) {
  for (const Case &c : cases) {
    EXPECT_EQ(site.render(c.source), c.expected) << c.source;
  }
}

// Some cases mark exact limits. 1234.5 without fraction digits gives 1234, the even neighbour of a
// tie. A count of 2.0 passes as an integer but 2.5 does not. A minimum of 40000 passes the reader
// and fails only against the default maximum of 3, while 70000, too large for the 16-bit count, is
// refused by the reader; a maximum of 40000 is already over the limit of 32768.
TEST(FormatNumber, FormatsInTheRenderLocaleWithCheckedOptions) {
  TemplateSite site;
  expect_renders(
      site,
      {
          {"{{ format_number(value=1234.5) }}", "1,234.5"},
          {"{{ format_number(value=-2, minimum_fraction_digits=2) }}", "-2.00"},
          {"{{ format_number(value=1234.5, grouping=false, maximum_fraction_digits=0) }}", "1234"},
          {"{{ format_number(value=1, minimum_fraction_digits=4, maximum_fraction_digits=4) }}",
           "1.0000"},
          {"{{ format_number(value=1, maximum_fraction_digits=2.0) }}", "1"},
          {"{{ format_number(value=true) }}",
           "error: format_number() value must be a finite number"},
          {"{{ format_number(grouping=true) }}",
           "error: format_number() requires keyword argument \"value\""},
          {"{{ format_number(value=1, precision=2) }}",
           "error: format_number() does not accept keyword argument precision; it accepts value, "
           "grouping, minimum_fraction_digits, maximum_fraction_digits"},
          {"{{ format_number(value=1, minimum_fraction_digits=4) }}",
           "error: minimum_fraction_digits=4 requires maximum_fraction_digits of at least 4; the "
           "omitted maximum defaults to 3"},
          {"{{ format_number(value=1, minimum_fraction_digits=40000) }}",
           "error: minimum_fraction_digits=40000 requires maximum_fraction_digits of at least "
           "40000; the omitted maximum defaults to 3"},
          {"{{ format_number(value=1, minimum_fraction_digits=70000) }}",
           "error: minimum_fraction_digits must be an integer from 0 through 32768"},
          {"{{ format_number(value=1, maximum_fraction_digits=40000) }}",
           "error: maximum_fraction_digits must be an integer from 0 through 32768"},
          {"{{ format_number(value=1, minimum_fraction_digits=3, maximum_fraction_digits=2) }}",
           "error: minimum_fraction_digits must not exceed maximum_fraction_digits"},
          {"{{ format_number(value=1, maximum_fraction_digits=2.5) }}",
           "error: Invalid type for the value, expected `u64` but got `f64`"},
          {"{{ format_number(value=1, maximum_fraction_digits=-1) }}",
           "error: Value `-1` is out of range for `u64`"},
          {"{{ format_number(value=1, grouping=\"no\") }}",
           "error: Invalid type for the value, expected `bool` but got `string`"},
      });
}

// The first batch runs without a time zone: plain dates format, a bad style is reported before the
// missing zone, and format_time with a valid style fails for want of the zone.
TEST(FormatDates, UseTheStylesAndTheSiteTimeZone) {
  TemplateSite site;
  expect_renders(
      site, {
                {"{{ format_date(value=\"2024-01-02\") }}", "Jan 2, 2024"},
                {"{{ format_date(value=\"2024-01-02\", style=\"long\") }}", "January 2, 2024"},
                {"{{ format_date(value=\"2024-01-02\", style=\"full\") }}",
                 "error: date style must be \"short\", \"medium\", or \"long\", not \"full\""},
                {"{{ format_datetime(value=\"2024-01-02T10:00:00Z\", date_style=\"full\") }}",
                 "error: date_style must be \"short\", \"medium\", or \"long\", not \"full\""},
                {"{{ format_date(style=\"long\") }}", "error: Missing keyword argument `value`"},
                {"{{ format_time(value=\"2024-01-02T10:00:00Z\") }}",
                 "error: time formatting requires site.time_zone; add an IANA time-zone name under "
                 "[site]"},
            });
  // Set only now, because the batch above expects the missing-zone error.
  site.inputs().site.time_zone = config::find_time_zone("UTC");
  // The character between the time and AM is U+202F, a narrow no-break space, so an ordinary space
  // would not match.
  EXPECT_EQ(site.render("{{ format_time(value=\"2024-01-02T10:00:00Z\", style=\"short\") }}"),
            "10:00\u202fAM");
  // Only the start of the message is compared; the rest of its wording may change without breaking
  // this test.
  EXPECT_TRUE(site.render("{{ format_datetime(value=\"2024-01-02\") }}")
                  .starts_with("error: time value 2024-01-02 must be an RFC 3339"));
}

// Arguments inserted into surrounding text are wrapped in the isolation marks U+2068 and U+2069,
// and markup in them is escaped. The variant "one item" inserts nothing and has no marks, and
// neither has flag, whose whole text is the argument. The number 2.50 prints as 2.5, since a
// template number keeps no trailing zero.
TEST(TranslationFunction, FormatsFluentMessagesWithArguments) {
  localization::testing::CatalogSite messages;
  messages.file("locales/en/main.ftl",
                "greeting = Hello, { $name }!\n"
                "items = { $count ->\n  [one] one item\n *[other] { $count } items\n}\n"
                "flag = { $flag }\n"
                "title = T\n  .short = S\n"
                "ids = { $id }{ $attribute }\n");
  TemplateSite site;
  site.model().localization =
      std::make_shared<const localization::LocalizationCatalog>(messages.catalog());
  expect_renders(
      site, {
                {"{{ t(id=\"greeting\", name=\"<Ann>\") }}", "Hello, \u2068&lt;Ann&gt;\u2069!"},
                {"{{ t(id=\"items\", count=3) }}", "\u20683\u2069 items"},
                {"{{ t(id=\"items\", count=1) }}", "one item"},
                {"{{ t(id=\"items\", count=2.50) }}", "\u20682.5\u2069 items"},
                {"{{ t(id=\"flag\", flag=true) }}", "true"},
                {"{{ t(id=\"title\", attribute=\"short\") }}", "S"},
                {"{{ t(attribute=\"short\") }}", "error: Missing keyword argument `id`"},
                {"{{ t(id=\"greeting\", name=none) }}",
                 "error: translation argument name must be a string, number, or boolean"},
                {"{{ t(id=\"greeting\", name=[1]) }}",
                 "error: translation argument name must be a string, number, or boolean"},
                {"{{ t(id=\"missing\") }}", "error: message missing is not defined for locale en"},
            });
  // t() takes id and attribute for itself, to choose the message, and does not hand them on as
  // message arguments. A message that uses $id and $attribute therefore fails.
  EXPECT_NE(site.render("{{ t(id=\"ids\") }}").find("error"), std::string::npos);
}

// Goes from no stylesheet to a set one on the same site. Two calls in one template give the text
// twice, so the function does not drop repeated output.
TEST(HighlightCss, NeedsTheHighlightingSetUp) {
  TemplateSite site;
  EXPECT_EQ(site.render("{{ highlight_css() }}"),
            "error: syntax highlighting is not enabled; configure [markdown.highlighting] in "
            "zarvo.toml");
  site.inputs().highlight_stylesheet = ".zarvo-l-x{color:red}";
  EXPECT_EQ(site.render("{{ highlight_css() }}{{ highlight_css() }}"),
            ".zarvo-l-x{color:red}.zarvo-l-x{color:red}");
  EXPECT_EQ(site.render("{{ highlight_css(x=1) }}"),
            "error: highlight_css() does not accept keyword argument x; it accepts no keyword "
            "arguments");
}

} // namespace
} // namespace zarvo::templates
