/*
 * Checks the exact text, or the exact failure line, that message lookup gives for small German and
 * English catalogues. A test hands its Fluent sources to the fixture, gets an assembled catalogue
 * back and formats IDs against it. The format helper turns a failure into text starting with
 * "error: ", so both outcomes are compared as plain strings. Because German is the default locale,
 * a part left out of the English source exercises the fallback. A setting such as the time zone
 * has to be made before the catalogue is assembled.
 */
#include "src/localization/message_lookup.h"

#include "src/localization/testing/catalog_site.h"

#include <gtest/gtest.h>

namespace zarvo::localization {
namespace {

using testing::CatalogSite;

using testing::de;
using testing::en;

// value() throws for NaN and infinities, which have no decimal form, so only finite numbers can be
// passed.
MessageArgument number(double value) {
  return decimal_from_float(value).value();
}

using testing::format;

// Bidirectional isolation around a placeable of a longer pattern.
std::string isolated(std::string_view text) {
  // Both marks are invisible in most output, so a failed comparison may print two strings that
  // look the same.
  return "\u2068" + std::string(text) + "\u2069";
}

class MessageLookup : public ::testing::Test {
protected:
  // A site with the default locale de and the locale en.
  LocalizationCatalog site(std::string_view german, std::string_view english = "") {
    site_.file("locales/de/main.ftl", german);
    site_.file("locales/en/main.ftl", english);
    return site_.catalog();
  }

  CatalogSite site_{{de, en}};
};

TEST_F(MessageLookup, TheProvidingLocalesBundleFormats) {
  const auto catalog =
      site("amount = { $n }\nmenu = Menü\n    .title = Titel\n    .hint = Hinweis\n",
           "menu = Menu\n    .title = Title\n");
  // Only the default locale declares it: German numbers, asked in English.
  EXPECT_EQ(format(catalog, en, "amount", {{"n", number(1234.5)}}), "1.234,5");
  EXPECT_EQ(format(catalog, en, "menu", {}, "title"), "Title");
  // Fallback works per part: the English menu exists but lacks this attribute, so the German one
  // is used.
  EXPECT_EQ(format(catalog, en, "menu", {}, "hint"), "Hinweis");
  // When neither locale has the part, the failure names the requested locale, not the default one
  // tried last.
  EXPECT_EQ(format(catalog, en, "menu", {}, "none"),
            "error: message menu is not defined for locale en");
}

TEST_F(MessageLookup, MissingMessagesValuesAndTerms) {
  const auto catalog =
      site("-brand = Zarvo\nonly-attributes =\n    .a = A\n", "only-attributes =\n    .b = B\n");
  // A message with attributes only has no value to format, and asking for one reads as an
  // undefined message.
  EXPECT_EQ(format(catalog, de, "only-attributes"),
            "error: message only-attributes is not defined for locale de");
  EXPECT_EQ(format(catalog, en, "only-attributes"),
            "error: message only-attributes is not defined for locale en");
  EXPECT_EQ(format(catalog, en, "only-attributes", {}, "a"), "A");
  EXPECT_EQ(format(catalog, de, "brand"), "error: message brand is not defined for locale de");
  // Neither spelling reaches the term: "brand" names no message, and "-brand" is refused although
  // the term is declared.
  EXPECT_EQ(format(catalog, de, "-brand"), "error: message -brand is not defined for locale de");
  EXPECT_EQ(format(catalog, de, "Brand"), "error: message Brand is not defined for locale de");
}

TEST_F(MessageLookup, ALaterMessageHidesAnEarlierTermOfTheSameName) {
  const auto catalog = site("-x = Term\nuse = { -x }\n", "x = Message\nuse = { -x }\n");
  EXPECT_EQ(format(catalog, de, "use"), "Term");
  // English declares x as a message, which hides the German term -x, so the reference fails
  // instead of giving "Term".
  EXPECT_EQ(format(catalog, en, "use"), "error: Resolver error: Unknown term: -x");
}

TEST_F(MessageLookup, PluralSelectorsAreRoundedAndNumbersMustBeExact) {
  const auto catalog =
      site("", "items = { $count ->\n    [one] one item\n   *[other] { $count } items\n}\n"
               "shown = { $count }\n");
  EXPECT_EQ(format(catalog, en, "items", {{"count", decimal_from_integer(1)}}), "one item");
  // The selector rounds 1.0004 to 1.000, which is 1 and picks the "one" variant.
  EXPECT_EQ(format(catalog, en, "items", {{"count", number(1.0004)}}), "one item");
  EXPECT_EQ(format(catalog, en, "items", {{"count", number(2.5)}}), isolated("2.5") + " items");
  // A placeable that is the whole pattern gets no isolation marks, unlike the count in "2.5 items"
  // above.
  EXPECT_EQ(format(catalog, en, "shown", {{"count", number(1.0004)}}), "1");
  const std::string precision = "error: Fluent cannot distinguish this number from a neighboring "
                                "value; format it with format_number() in the template instead";
  // 9007199254740993 is 2^53 + 1, which a double cannot hold: it would turn into its neighbor
  // 9007199254740992. The lookup reports this rather than showing a wrong number, both for
  // selectors and for plain placeables.
  EXPECT_EQ(format(catalog, en, "items", {{"count", decimal_from_integer(9007199254740993)}}),
            precision);
  EXPECT_EQ(format(catalog, en, "shown", {{"count", decimal_from_integer(9007199254740993)}}),
            precision);
  // 2^53 itself converts exactly, so size alone is no reason to refuse a number.
  EXPECT_EQ(format(catalog, en, "shown", {{"count", decimal_from_integer(9007199254740992)}}),
            "9,007,199,254,740,992");
}

TEST_F(MessageLookup, NumbersThroughTheLocalesDecimalFormatting) {
  const auto catalog = site("", "plain = { $n }\n"
                                "ungrouped = { NUMBER($n, useGrouping: \"false\") }\n"
                                "two = { NUMBER($n, minimumFractionDigits: 2) }\n");
  const MessageArguments n{{"n", number(1234.5)}};
  EXPECT_EQ(format(catalog, en, "plain", n), "1,234.5");
  EXPECT_EQ(format(catalog, en, "ungrouped", n), "1234.5");
  EXPECT_EQ(format(catalog, en, "two", n), "1,234.50");
  // 0.0005 lies halfway between 0 and 0.001 at three fraction digits; half to even picks 0.
  EXPECT_EQ(format(catalog, en, "plain", {{"n", number(0.0005)}}), "0");
}

TEST_F(MessageLookup, PlaceablesOfLongerPatternsAreIsolated) {
  const auto catalog = site("", "hello = Hello, { $name }!\n");
  EXPECT_EQ(format(catalog, en, "hello", {{"name", std::string("Ada")}}),
            "Hello, " + isolated("Ada") + "!");
}

TEST_F(MessageLookup, FormatterErrorsAreJoined) {
  const auto catalog = site("", "two = { $a } and { $b }\n");
  // One missing variable does not stop the formatter, so both errors arrive, in pattern order, and
  // replace the partial text.
  EXPECT_EQ(format(catalog, en, "two"),
            "error: Resolver error: Unknown variable: $a; Resolver error: Unknown variable: $b");
}

TEST_F(MessageLookup, DatetimeArgumentsAreCheckedBeforeFormatting) {
  const auto catalog = site("", "day = On { DATETIME($d, dateStyle: \"long\") }\n"
                                "at = At { DATETIME($d, timeStyle: \"short\") }\n");
  EXPECT_EQ(format(catalog, en, "day", {{"d", std::string("2024-05-01")}}),
            "On " + isolated("May 1, 2024"));
  EXPECT_EQ(format(catalog, en, "day", {{"d", decimal_from_integer(5)}}),
            "error: DATETIME() argument d must be an RFC 3339 instant or ISO calendar date string");
  EXPECT_EQ(format(catalog, en, "day", {{"d", std::string("2024-13-01")}}),
            "error: DATETIME() argument d: date value 2024-13-01 has an invalid calendar date");
  // An absent argument passes the date check, and the formatter reports it instead.
  EXPECT_EQ(format(catalog, en, "day"), "error: Resolver error: Unknown variable: $d");
  // The instant is valid, but without a configured time zone there is no local time to show.
  EXPECT_EQ(format(catalog, en, "at", {{"d", std::string("2024-05-01T10:00:00Z")}}),
            "error: DATETIME() argument d: time formatting requires site.time_zone; add an IANA "
            "time-zone name under [site]");
}

TEST_F(MessageLookup, TimesInTheSiteTimeZone) {
  site_.time_zone("Europe/Berlin");
  const auto catalog = site("", "at = { DATETIME($d, timeStyle: \"medium\") }\n");
  auto text = format(catalog, en, "at", {{"d", std::string("2024-05-01T10:00:05Z")}});
  // Berlin is two hours ahead of UTC in May. The space before PM is U+202F, three bytes in UTF-8,
  // hence the length 3; if it were absent, replace() would throw.
  EXPECT_EQ(text.replace(text.find("\u202f"), 3, " "), "12:00:05 PM");
}

TEST_F(MessageLookup, AStoredPluralFailureConcernsOnlyItsPart) {
  const auto catalog =
      site("", "m = { NUMBER($n, minimumFractionDigits: 2) } { $n ->\n   *[other] x\n}\n"
               "    .fine = { $n }\n");
  // The value shows $n with two fraction digits and also selects on it, which conflicts. The
  // failure belongs to the value alone, so the attribute below still formats.
  EXPECT_EQ(format(catalog, en, "m", {{"n", decimal_from_integer(1)}}),
            "error: NUMBER() for a plural selector must use the default fraction-digit policy; "
            "the referenced Fluent message m declares a conflicting presentation at "
            "locales/en/main.ftl:1:1");
  EXPECT_EQ(format(catalog, en, "m", {{"n", decimal_from_integer(1)}}, "fine"), "1");
}

TEST_F(MessageLookup, MarkersForEveryNumberUpToTheHighest) {
  const auto catalog = site("", "marker = [{ $number }]\n");
  EXPECT_EQ(format_message_with_number(catalog, en, "marker", 5).value(),
            (std::vector<std::string>{"[" + isolated("1") + "]", "[" + isolated("2") + "]",
                                      "[" + isolated("3") + "]", "[" + isolated("4") + "]",
                                      "[" + isolated("5") + "]"}));
  // Zero markers is a success with an empty list, not a failure.
  EXPECT_TRUE(format_message_with_number(catalog, en, "marker", 0).value().empty());
  // Called without the format helper, so the failure has no "error: " prefix.
  EXPECT_EQ(format_message_with_number(catalog, en, "missing", 2).error(),
            "message missing is not defined for locale en");
}

} // namespace
} // namespace zarvo::localization
