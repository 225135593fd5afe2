/*
 * Feeds short Fluent texts to the resource parser and compares what it accepts, which message a
 * refusal carries and which part of the text it points at. For the call rules, `check` turns a
 * result into one string, so a case is just a text and the string expected for it. Tests that need
 * exact offsets, the diagnostic's fields or the declarations read the parse result directly.
 */
#include "src/localization/ftl/resource_checks.h"

#include "src/errors/site_error.h"

#include <gtest/gtest.h>

namespace zarvo::localization {
namespace {

// `file` lies below `site_root`, so diagnostics name it locales/en/main.ftl. The Fluent text comes
// from the argument, not from this path.
const std::filesystem::path site_root = "/site";
const std::filesystem::path file = "/site/locales/en/main.ftl";

// "ok", or the refusal's message and the text its span covers.
std::string check(std::string_view text) {
  const auto parsed = parse_fluent_resource(file, text, site_root);
  if (parsed) {
    return "ok";
  }
  // std::get throws when the failure is of another kind, so an unexpected error fails the test
  // rather than being compared.
  const auto &record = *std::get<std::unique_ptr<errors::FluentDiagnostic>>(parsed.error().failure);
  return record.message + " @" + std::string(text.substr(record.span.offset, record.span.length));
}

struct Case {
  std::string text;
  std::string expected;
};

void expect_cases(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    EXPECT_EQ(check(c.text), c.expected) << c.text;
  }
}

const std::string datetime_styles =
    "DATETIME() styles must be the string literal \"short\", \"medium\", or \"long\"";
const std::string plural = "NUMBER() for a plural selector must use the default fraction-digit "
                           "policy";

// The digit values lie on both sides of the limit: 32768 passes and 32769 is refused. Leading
// zeros are allowed, so 007 counts as 7. A minimum of 4 fails in two ways: alone it exceeds the
// default maximum of 3, and beside an explicit maximum of 3 it gets the general message.
TEST(FluentResourceChecks, NumberCalls) {
  expect_cases({
      {"a = { NUMBER($n) }\n", "ok"},
      {"a = { NUMBER($n, useGrouping: \"false\", minimumFractionDigits: 2, "
       "maximumFractionDigits: 4) }\n",
       "ok"},
      {"a = { NUMBER($n, minimumFractionDigits: 4) }\n",
       "minimumFractionDigits=4 requires maximumFractionDigits of at least 4; the omitted maximum "
       "defaults to 3 @NUMBER"},
      {"a = { NUMBER($n, minimumFractionDigits: 4, maximumFractionDigits: 3) }\n",
       "minimum_fraction_digits must not exceed maximum_fraction_digits @NUMBER"},
      {"a = { NUMBER($n, minimumFractionDigits: 32768, maximumFractionDigits: 32768) }\n", "ok"},
      {"a = { NUMBER($n, minimumFractionDigits: 007, maximumFractionDigits: 32768) }\n", "ok"},
      {"a = { NUMBER($n, minimumFractionDigits: 32769, maximumFractionDigits: 32768) }\n",
       "minimumFractionDigits must be a supported non-negative integer @NUMBER"},
      {"a = { NUMBER($n, minimumFractionDigits: 1.0, maximumFractionDigits: 32768) }\n",
       "minimumFractionDigits must be a supported non-negative integer @NUMBER"},
      {"a = { NUMBER($n, minimumFractionDigits: -1, maximumFractionDigits: 32768) }\n",
       "minimumFractionDigits must be a supported non-negative integer @NUMBER"},
      {"a = { NUMBER($n, maximumFractionDigits: \"3\") }\n",
       "maximumFractionDigits must be a supported non-negative integer @NUMBER"},
      {"a = { NUMBER($n, useGrouping: \"no\") }\n",
       "useGrouping must be the string literal \"true\" or \"false\" @NUMBER"},
      {"a = { NUMBER($n, style: \"percent\") }\n",
       "NUMBER() supports only useGrouping, minimumFractionDigits, and maximumFractionDigits "
       "@NUMBER"},
      {"a = { NUMBER($a, $b) }\n", "invalid NUMBER() call @NUMBER"},
      {"a = { NUMBER() }\n", "invalid NUMBER() call @NUMBER"},
      {"a = { PLATFORM() }\n",
       "unknown Fluent function PLATFORM; Zarvo currently provides NUMBER() and DATETIME() "
       "@PLATFORM"},
  });
}

// The options are judged one after another, so month is refused for its name although "long" would
// be a valid style. A quoted date is refused as well, since the value has to be a variable.
TEST(FluentResourceChecks, DatetimeCalls) {
  expect_cases({
      {"a = { DATETIME($d, dateStyle: \"long\", timeStyle: \"short\") }\n", "ok"},
      {"a = { DATETIME(\"2024-05-01\", dateStyle: \"long\") }\n",
       "DATETIME() requires a variable value argument @DATETIME"},
      {"a = { DATETIME($d) }\n", "DATETIME() requires dateStyle or timeStyle @DATETIME"},
      {"a = { DATETIME($d, $e, dateStyle: \"long\") }\n",
       "DATETIME() requires exactly one value argument @DATETIME"},
      {"a = { DATETIME($d, dateStyle: \"full\") }\n", datetime_styles + " @DATETIME"},
      {"a = { DATETIME($d, month: \"long\") }\n",
       "DATETIME() supports only dateStyle and timeStyle options @DATETIME"},
  });
}

TEST(FluentResourceChecks, PluralSelectorsKeepTheDefaultFractionDigits) {
  // Builds a selection with two variants and puts `shown` in the default one. With the default
  // selector, the checked call stands under "$count ->", which makes $count the restricted
  // variable.
  const auto select = [](std::string_view shown, std::string_view selector = "$count") {
    return "a = { " + std::string(selector) + " ->\n    [one] one\n   *[other] { " +
           std::string(shown) + " }\n}\n";
  };
  // A minimum written 0 and a maximum written 3 equal the defaults and pass. With a NUMBER($count,
  // ...) call as the selector there is no bare variable, so its options and the variants are free
  // of the rule.
  expect_cases({
      {select("NUMBER($count, minimumFractionDigits: 1)"), plural + " @NUMBER"},
      {select("NUMBER($count, minimumFractionDigits: 0)"), "ok"},
      {select("NUMBER($count, maximumFractionDigits: 3)"), "ok"},
      {select("NUMBER($other, minimumFractionDigits: 1)"), "ok"},
      {select("NUMBER($count)", "NUMBER($count, minimumFractionDigits: 1)"), "ok"},
      // Nested placeables and term arguments keep the selector; call
      // arguments do not.
      {select("{ NUMBER($count, minimumFractionDigits: 1) }"), plural + " @NUMBER"},
      {select("-t(NUMBER($count, minimumFractionDigits: 1))"), plural + " @NUMBER"},
  });
}

TEST(FluentResourceChecks, NestedCallsAreCheckedAndLabelledAtTheirOwnName) {
  // The outer NUMBER and the term reference are accepted themselves, so the refusal has to come
  // from the argument inside.
  expect_cases({
      {"a = { NUMBER(PLATFORM()) }\n",
       "unknown Fluent function PLATFORM; Zarvo currently provides NUMBER() and DATETIME() "
       "@PLATFORM"},
      {"a = { -brand(PLATFORM()) }\n",
       "unknown Fluent function PLATFORM; Zarvo currently provides NUMBER() and DATETIME() "
       "@PLATFORM"},
  });
  // The second call of the same function is labelled at its own place; a
  // comment line with a brace changes nothing.
  const std::string text = "# a { NUMBER(\na = { NUMBER($n) } { NUMBER($n, style: \"x\") }\n";
  const auto parsed = parse_fluent_resource(file, text, site_root);
  ASSERT_FALSE(parsed.has_value());
  const auto &record = *std::get<std::unique_ptr<errors::FluentDiagnostic>>(parsed.error().failure);
  // The comment holds a NUMBER at offset 6, the accepted call stands at 20 and the refused one at
  // 35, so rfind gives 35.
  EXPECT_EQ(record.span.offset, text.rfind("NUMBER"));
}

TEST(FluentResourceChecks, ParserErrorsAndTheDiagnostic) {
  const std::string text = "hello = Hi\nbroken = {\n";
  auto parsed = parse_fluent_resource(file, text, site_root);
  ASSERT_FALSE(parsed.has_value());
  {
    // `record` refers into the error that is moved from below, so it is confined to this block.
    const auto &record =
        *std::get<std::unique_ptr<errors::FluentDiagnostic>>(parsed.error().failure);
    EXPECT_EQ(record.path, "locales/en/main.ftl");
    EXPECT_EQ(record.source_code.name, "locales/en/main.ftl");
    EXPECT_EQ(record.source_code.language, "Fluent");
    EXPECT_EQ(record.source_code.text, text);
  }
  EXPECT_EQ(errors::SiteError(std::move(parsed.error())).message(),
            "invalid Fluent resource locales/en/main.ftl: Expected an inline expression");
}

TEST(FluentResourceChecks, DeclarationsAtTheStartOfTheirLine) {
  // The comment line takes 12 bytes, so -brand starts at 12, and its 15-byte line puts hello at
  // 27. The search for hello-world starts at 35, passes the indented lines and matches at 76; the
  // search for the second hello starts after that line, at 101.
  const std::string text = "# a comment\n"
                           "-brand = Zarvo\n"
                           "hello =\n"
                           "    hello = indented text\n"
                           "    .title = x\n"
                           "hello-world = { -brand }\n"
                           "hello = again\n";
  const auto parsed = parse_fluent_resource(file, text, site_root);
  ASSERT_TRUE(parsed.has_value());
  std::vector<std::string> found;
  for (const FluentDeclaration &d : parsed->declarations) {
    found.push_back(d.id + "/" + d.name + "@" + std::to_string(d.span.offset) + "+" +
                    std::to_string(d.span.length));
  }
  EXPECT_EQ(found,
            (std::vector<std::string>{"-brand/brand@12+6", "hello/hello@27+5",
                                      "hello-world/hello-world@76+11", "hello/hello@101+5"}));
  // Comments alone are a valid resource without declarations.
  EXPECT_TRUE(
      parse_fluent_resource(file, "### only comments\n# here\n", site_root)->declarations.empty());
}

} // namespace
} // namespace zarvo::localization
