#include "lib/spdx/expression.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using spdx::ExpectedToken;
using spdx::ExpectedTokens;
using spdx::Reason;
using spdx::Span;

// A requirement by its written parts, for compact case tables.
struct Written {
  std::string license;
  std::string addition; // empty: none
  Span span;

  friend bool operator==(const Written &, const Written &) = default;
};

void PrintTo(const Written &w, std::ostream *os) {
  *os << w.license << (w.addition.empty() ? "" : " WITH " + w.addition) << " @" << w.span.offset
      << "+" << w.span.length;
}

std::vector<Written> written(const spdx::Expression &expression) {
  std::vector<Written> out;
  for (const spdx::Requirement &r : expression.requirements) {
    out.push_back(
        {spdx::to_string(r.license), r.addition ? spdx::to_string(*r.addition) : "", r.span});
  }
  return out;
}

struct Accepted {
  std::string_view text;
  std::vector<Written> requirements;
};

TEST(SpdxExpression, AcceptedExpressionsGiveTheirRequirementsInWrittenOrder) {
  const Accepted cases[] = {
      {"MIT", {{"MIT", "", {0, 3}}}},
      {"MIT OR Apache-2.0", {{"MIT", "", {0, 3}}, {"Apache-2.0", "", {7, 10}}}},
      {"MIT and Apache-2.0", {{"MIT", "", {0, 3}}, {"Apache-2.0", "", {8, 10}}}},
      {"MIT or ISC AND 0BSD", {{"MIT", "", {0, 3}}, {"ISC", "", {7, 3}}, {"0BSD", "", {15, 4}}}},
      {"GPL-3.0-or-later WITH Classpath-exception-2.0",
       {{"GPL-3.0-or-later", "Classpath-exception-2.0", {0, 45}}}},
      {"GPL-3.0-or-later with Classpath-exception-2.0",
       {{"GPL-3.0-or-later", "Classpath-exception-2.0", {0, 45}}}},
      {"Apache-2.0+", {{"Apache-2.0+", "", {0, 11}}}},
      {"Apache-2.0+ WITH LLVM-exception", {{"Apache-2.0+", "LLVM-exception", {0, 31}}}},
      {"LicenseRef-Photos", {{"LicenseRef-Photos", "", {0, 17}}}},
      {"LicenseRef-a.b-2 OR LicenseRef-23",
       {{"LicenseRef-a.b-2", "", {0, 16}}, {"LicenseRef-23", "", {20, 13}}}},
      {"LicenseRef-x WITH Classpath-exception-2.0",
       {{"LicenseRef-x", "Classpath-exception-2.0", {0, 41}}}},
      {"DocumentRef-other:LicenseRef-x", {{"DocumentRef-other:LicenseRef-x", "", {0, 30}}}},
      {"MIT WITH AdditionRef-x", {{"MIT", "AdditionRef-x", {0, 22}}}},
      {"MIT WITH DocumentRef-d:AdditionRef-x", {{"MIT", "DocumentRef-d:AdditionRef-x", {0, 36}}}},
      // The deprecated flag refuses licences only.
      {"MIT WITH Nokia-Qt-exception-1.1", {{"MIT", "Nokia-Qt-exception-1.1", {0, 31}}}},
      {"(MIT OR Apache-2.0) AND (BSD-3-Clause)",
       {{"MIT", "", {1, 3}}, {"Apache-2.0", "", {8, 10}}, {"BSD-3-Clause", "", {25, 12}}}},
      {"((MIT))", {{"MIT", "", {2, 3}}}},
      {"(MIT)AND(ISC)", {{"MIT", "", {1, 3}}, {"ISC", "", {9, 3}}}},
      {" \tMIT\nOR\r\nISC ", {{"MIT", "", {2, 3}}, {"ISC", "", {10, 3}}}},
      {"MIT AND MIT", {{"MIT", "", {0, 3}}, {"MIT", "", {8, 3}}}},
  };
  for (const Accepted &c : cases) {
    const auto expression = spdx::parse_expression(c.text);
    ASSERT_TRUE(expression) << c.text << "\n"
                            << spdx::render_parse_error(c.text, expression.error());
    EXPECT_EQ(written(*expression), c.requirements) << c.text;
  }
}

TEST(SpdxExpression, TermsKeepTheirParts) {
  const auto expression =
      spdx::parse_expression("Apache-2.0+ OR DocumentRef-d:LicenseRef-x WITH AdditionRef-y");
  ASSERT_TRUE(expression);
  const spdx::Expression expected{{
      {spdx::ListedLicense{spdx::find_license("Apache-2.0"), true}, std::nullopt, {0, 11}},
      {spdx::LicenseRef{"d", "x"}, spdx::AdditionRef{"", "y"}, {15, 45}},
  }};
  EXPECT_EQ(*expression, expected);
}

struct Refused {
  std::string_view text;
  Reason reason;
  Span span;
  std::string_view message;
  ExpectedTokens expected = {};
};

constexpr auto And = ExpectedToken::And;
constexpr auto Or = ExpectedToken::Or;
constexpr auto With = ExpectedToken::With;
constexpr auto Close = ExpectedToken::CloseParen;
constexpr auto Plus = ExpectedToken::Plus;
constexpr auto License = ExpectedToken::License;
constexpr auto Open = ExpectedToken::OpenParen;

TEST(SpdxExpression, RefusedExpressionsReportTheFirstFault) {
  const Refused cases[] = {
      {"", Reason::Empty, {0, 0}, "empty expression"},
      {" \t ", Reason::Empty, {0, 3}, "empty expression"},
      // Words that are no term.
      {"MIT OR FOO", Reason::UnknownTerm, {7, 3}, "unknown term"},
      {"mit", Reason::UnknownTerm, {0, 3}, "unknown term"},
      {"MIT And Apache-2.0", Reason::UnknownTerm, {4, 3}, "unknown term"},
      {"MIT Or ISC", Reason::UnknownTerm, {4, 2}, "unknown term"},
      {"LicenseRef-", Reason::UnknownTerm, {0, 11}, "unknown term"},
      {"licenseref-x", Reason::UnknownTerm, {0, 12}, "unknown term"},
      {"DocumentRef-x", Reason::UnknownTerm, {0, 13}, "unknown term"},
      {"DocumentRef-x:MIT", Reason::UnknownTerm, {0, 17}, "unknown term"},
      {"DocumentRef-:LicenseRef-x", Reason::UnknownTerm, {0, 25}, "unknown term"},
      {"LicenseRef-a:b", Reason::UnknownTerm, {0, 14}, "unknown term"},
      {"MIT WITH AdditionRef-", Reason::UnknownTerm, {9, 12}, "unknown term"},
      // Bytes that no term holds; "/" is no operator.
      {"LicenseRef-my_photos", Reason::InvalidCharacters, {13, 1}, "invalid character(s)"},
      {"MIT/Apache-2.0", Reason::InvalidCharacters, {3, 1}, "invalid character(s)"},
      {"MIT OR \xc3\xa9", Reason::InvalidCharacters, {7, 2}, "invalid character(s)"},
      {"MIT, ISC", Reason::InvalidCharacters, {3, 1}, "invalid character(s)"},
      // The lists' flags.
      {"GPL-2.0", Reason::DeprecatedLicense, {0, 7}, "a deprecated license identifier was used"},
      {"GPL-2.0+", Reason::DeprecatedLicense, {0, 7}, "a deprecated license identifier was used"},
      {"MIT OR wxWindows",
       Reason::DeprecatedLicense,
       {7, 9},
       "a deprecated license identifier was used"},
      {"GPL-2.0-only+", Reason::GnuPlus, {12, 1}, "a GNU license was followed by a `+`"},
      {"LGPL-2.1-or-later+", Reason::GnuPlus, {17, 1}, "a GNU license was followed by a `+`"},
      {"MIT +", Reason::PlusAfterWhitespace, {4, 1}, "`+` must not follow whitespace"},
      {"GPL-2.0-only +", Reason::PlusAfterWhitespace, {13, 1}, "`+` must not follow whitespace"},
      // An identifier of the other list.
      {"Classpath-exception-2.0", Reason::UnknownLicense, {0, 23}, "unknown license id"},
      {"MIT OR AdditionRef-x", Reason::UnknownLicense, {7, 13}, "unknown license id"},
      {"MIT WITH Apache-2.0", Reason::UnknownException, {9, 10}, "unknown exception id"},
      {"MIT WITH LicenseRef-x", Reason::UnknownException, {9, 12}, "unknown exception id"},
      {"MIT WITH GPL-2.0", Reason::UnknownException, {9, 7}, "unknown exception id"},
      // Parentheses.
      {"(MIT", Reason::UnclosedParens, {0, 1}, "unclosed parens"},
      {"((MIT)", Reason::UnclosedParens, {0, 1}, "unclosed parens"},
      {"((MIT", Reason::UnclosedParens, {1, 1}, "unclosed parens"},
      {"MIT)", Reason::UnopenedParens, {3, 1}, "unopened parens"},
      {"(MIT)) OR ISC", Reason::UnopenedParens, {5, 1}, "unopened parens"},
      // Terms out of place.
      {"MIT OR",
       Reason::Unexpected,
       {6, 0},
       "expected one of `<license>`, `(` here",
       {License, Open}},
      {"(MIT OR",
       Reason::Unexpected,
       {7, 0},
       "expected one of `<license>`, `(` here",
       {License, Open}},
      {"AND MIT",
       Reason::Unexpected,
       {0, 3},
       "expected one of `<license>`, `(` here",
       {License, Open}},
      {"()", Reason::Unexpected, {1, 1}, "expected one of `<license>`, `(` here", {License, Open}},
      {"MIT OR +",
       Reason::Unexpected,
       {7, 1},
       "expected one of `<license>`, `(` here",
       {License, Open}},
      {"MIT WITH",
       Reason::Unexpected,
       {8, 0},
       "expected a `<addition>` here",
       {ExpectedToken::Addition}},
      {"MIT WITH (",
       Reason::Unexpected,
       {9, 1},
       "expected a `<addition>` here",
       {ExpectedToken::Addition}},
      {"MIT Apache-2.0",
       Reason::Unexpected,
       {4, 10},
       "expected one of `AND`, `OR`, `WITH` here",
       {And, Or, With}},
      {"MIT(ISC)",
       Reason::Unexpected,
       {3, 1},
       "expected one of `AND`, `OR`, `WITH`, `+` here",
       {And, Or, With, Plus}},
      {"GPL-2.0-only(",
       Reason::Unexpected,
       {12, 1},
       "expected one of `AND`, `OR`, `WITH` here",
       {And, Or, With}},
      {"(MIT ISC)",
       Reason::Unexpected,
       {5, 3},
       "expected one of `AND`, `OR`, `WITH`, `)` here",
       {And, Or, With, Close}},
      {"(MIT) WITH Classpath-exception-2.0",
       Reason::Unexpected,
       {6, 4},
       "expected one of `AND`, `OR` here",
       {And, Or}},
      {"MIT WITH LLVM-exception WITH Classpath-exception-2.0",
       Reason::Unexpected,
       {24, 4},
       "expected one of `AND`, `OR` here",
       {And, Or}},
      {"LicenseRef-x+", Reason::Unexpected, {12, 1}, "the term was not expected here"},
      {"MIT++", Reason::Unexpected, {4, 1}, "the term was not expected here"},
      {"MIT WITH LLVM-exception+", Reason::Unexpected, {23, 1}, "the term was not expected here"},
      {"(MIT)+", Reason::Unexpected, {5, 1}, "the term was not expected here"},
      // The first fault in reading order wins.
      {"MIT OR FOO OR \xc3\xa9", Reason::UnknownTerm, {7, 3}, "unknown term"},
      {"(MIT OR GPL-2.0",
       Reason::DeprecatedLicense,
       {8, 7},
       "a deprecated license identifier was used"},
  };
  for (const Refused &c : cases) {
    const auto expression = spdx::parse_expression(c.text);
    ASSERT_FALSE(expression) << c.text;
    const spdx::ParseError &error = expression.error();
    EXPECT_EQ(error.reason, c.reason) << c.text;
    EXPECT_EQ(error.span, c.span) << c.text << " @" << error.span.offset << "+"
                                  << error.span.length;
    EXPECT_EQ(error.expected, c.expected) << c.text;
    EXPECT_EQ(spdx::message(error), c.message) << c.text;
  }
}

// Every identifier of the lists, alone and with the suffixes it may or may
// not take, so that a lexing or flag fault in any row shows.
TEST(SpdxExpression, EveryListedIdentifierIsReadAsItsListSays) {
  for (const spdx::License &license : spdx::all_licenses()) {
    const std::string id(license.id);
    const auto alone = spdx::parse_expression(id);
    const auto plus = spdx::parse_expression(id + "+");
    if (license.deprecated) {
      ASSERT_FALSE(alone) << id;
      EXPECT_EQ(alone.error().reason, Reason::DeprecatedLicense) << id;
      continue;
    }
    ASSERT_TRUE(alone) << id;
    EXPECT_EQ(written(*alone), (std::vector<Written>{{id, "", {0, id.size()}}}));
    if (license.gnu) {
      ASSERT_FALSE(plus) << id;
      EXPECT_EQ(plus.error(), (spdx::ParseError{Reason::GnuPlus, {id.size(), 1}, {}})) << id;
    } else {
      ASSERT_TRUE(plus) << id;
      EXPECT_EQ(written(*plus), (std::vector<Written>{{id + "+", "", {0, id.size() + 1}}}));
    }
  }
  for (const spdx::Exception &exception : spdx::all_exceptions()) {
    const std::string text = "MIT WITH " + std::string(exception.id);
    const auto expression = spdx::parse_expression(text);
    ASSERT_TRUE(expression) << text;
    EXPECT_EQ(written(*expression),
              (std::vector<Written>{{"MIT", std::string(exception.id), {0, text.size()}}}));
  }
}

} // namespace
