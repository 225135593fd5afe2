#include "src/localization/plural_selectors.h"

#include "src/localization/testing/catalog_site.h"

#include <gtest/gtest.h>

namespace zarvo::localization {
namespace {

using testing::CatalogSite;

using testing::en;

// The check of message `id`'s value (or attribute) in a site whose one
// file is locales/en/main.ftl holding `text`: "ok", or the failure text.
PartCheck check(std::string_view text, std::string_view id,
                std::optional<std::string_view> attribute = std::nullopt) {
  CatalogSite site;
  site.file("locales/en/main.ftl", text);
  return check_plural_number_selectors(site.catalog().declarations, en, id, attribute);
}

std::string outcome(const PartCheck &checked) {
  if (const auto *failure = std::get_if<PartFailure>(&checked)) {
    return failure->text;
  }
  return "ok";
}

std::string conflict(std::string_view id, std::string_view place) {
  return "NUMBER() for a plural selector must use the default fraction-digit policy; the "
         "referenced Fluent message " +
         std::string(id) +
         " declares a conflicting presentation at locales/en/main.ftl:" + std::string(place);
}

// A select on $n with `shown` in its default variant.
std::string select_on_n(std::string_view shown) {
  return "{ $n ->\n    [one] one\n   *[other] " + std::string(shown) + "\n}";
}

struct Case {
  std::string text;
  std::string id;
  std::string expected;
};

TEST(PluralSelectors, NonDefaultNumberOfASelectorFails) {
  const std::vector<Case> cases = {
      // The call stands in the part itself, or in a message it shows.
      {"x = 1\nm = { NUMBER($n, minimumFractionDigits: 2) } " + select_on_n("n") + "\n", "m",
       conflict("m", "2:1")},
      {"shown = { NUMBER($n, minimumFractionDigits: 2) }\nm = { shown } " + select_on_n("x") + "\n",
       "m", conflict("shown", "1:1")},
      {"m = { NUMBER($n, minimumFractionDigits: 0, maximumFractionDigits: 3) } " +
           select_on_n("x") + "\n",
       "m", "ok"},
      {"m = { NUMBER($n, useGrouping: \"false\") } " + select_on_n("x") + "\n", "m", "ok"},
      // A selector that is a call is no plural selector.
      {"m = { NUMBER($n, minimumFractionDigits: 2) ->\n   *[other] x\n}\n", "m", "ok"},
      // Both a and b conflict: a is reported, with its first presentation.
      {"first = { NUMBER($b, minimumFractionDigits: 1) }\n"
       "second = { NUMBER($a, minimumFractionDigits: 1) }\n"
       "third = { NUMBER($a, minimumFractionDigits: 2) }\n"
       "m = { first }{ second }{ third }{ $a ->\n   *[x] x\n}{ $b ->\n   *[x] x\n}\n",
       "m", conflict("second", "2:1")},
      // References that loop end the walk.
      {"m = { m } { other } " + select_on_n("x") + "\nother = { m }\n", "m", "ok"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(outcome(check(c.text, c.id)), c.expected) << c.text;
  }
}

TEST(PluralSelectors, TermParametersStandForTheCallersVariables) {
  // The term selects on y, which the reference does not pass: y is the
  // caller's y. A number passed for x binds nothing.
  const std::string terms = "-t = { $y ->\n   *[other] x\n}\n"
                            "-u = { $x ->\n   *[other] x\n}\n";
  const auto usage = std::get<PartUsage>(
      check(terms + "m = { -t } { -u(x: 5) } { NUMBER($x, minimumFractionDigits: 1) }\n", "m"));
  EXPECT_EQ(usage.plural_selectors, (std::set<std::string, std::less<>>{"y"}));
  EXPECT_EQ(outcome(check(terms + "m = { -t } { NUMBER($y, minimumFractionDigits: 1) }\n", "m")),
            conflict("m", "7:1"));
}

TEST(PluralSelectors, DatetimeArgumentsWithTheirKinds) {
  const auto usage = std::get<PartUsage>(
      check("m = { DATETIME($d, dateStyle: \"short\", timeStyle: \"long\") }\n"
            "    { DATETIME($d, timeStyle: \"medium\") } { DATETIME($d, dateStyle: \"long\") }\n"
            "    { DATETIME($e, dateStyle: \"short\") }\n"
            "    .plain = none\n",
            "m"));
  EXPECT_EQ(usage.datetime_arguments.at("d"),
            (std::set<DateTimeKind>{DateOnly{FormatStyle::Long}, TimeOnly{FormatStyle::Medium},
                                    DateAndTime{FormatStyle::Short, FormatStyle::Long}}));
  EXPECT_EQ(usage.datetime_arguments.size(), 2u);
  const auto plain = std::get<PartUsage>(check("m = x\n    .plain = none { $n }\n", "m", "plain"));
  EXPECT_TRUE(plain.plural_selectors.empty());
  EXPECT_TRUE(plain.datetime_arguments.empty());
}

TEST(PluralSelectors, ColumnsCountCharacters) {
  EXPECT_EQ(
      outcome(check("# é\nm = { NUMBER($n, minimumFractionDigits: 2) } " + select_on_n("n") + "\n",
                    "m")),
      conflict("m", "2:1"));
}

} // namespace
} // namespace zarvo::localization
