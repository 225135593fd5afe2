// The SPDX expressions of one declaration against the texts available.
#include "src/licensing/declaration/expression.h"

#include <gtest/gtest.h>

namespace zarvo::licensing {
namespace {

using Available = std::set<std::string, std::less<>>;

// Values placed one after another at offsets 100, 200, ...
std::vector<DeclaredValue> values(const std::vector<std::string> &texts) {
  std::vector<DeclaredValue> list;
  std::size_t offset = 100;
  for (const std::string &text : texts) {
    // The wide spacing lets a span show which value it came from: 107 lies in the first, 214 in
    // the second. This holds while each text is shorter than 100 characters.
    list.push_back({text, offset, text.size()});
    offset += 100;
  }
  return list;
}

auto check(const Available &available, const std::vector<std::string> &expressions) {
  return parse_license_expression(available, values({"2024 A"}), values(expressions), {});
}

TEST(LicenseExpression, NeededTextsAreOrderedAndUnique) {
  // "Apache-2.0+" is listed beside "Apache-2.0" because the two count as separate texts.
  const Available available{"Apache-2.0",       "Apache-2.0+",       "Classpath-exception-2.0",
                            "GPL-3.0-or-later", "LicenseRef-Photos", "MIT"};
  // `needed` is in sorted order, not in the order of the expression: "MIT OR Apache-2.0" gives
  // Apache-2.0 first. The last case names MIT three times over two expressions and needs it once.
  const struct {
    std::vector<std::string> expressions;
    std::vector<std::string> needed;
  } cases[] = {
      {{"MIT OR Apache-2.0"}, {"Apache-2.0", "MIT"}},
      {{"Apache-2.0+"}, {"Apache-2.0+"}},
      {{"GPL-3.0-or-later WITH Classpath-exception-2.0"},
       {"Classpath-exception-2.0", "GPL-3.0-or-later"}},
      {{"MIT and Apache-2.0"}, {"Apache-2.0", "MIT"}},
      {{"LicenseRef-Photos"}, {"LicenseRef-Photos"}},
      {{"MIT", "(MIT OR MIT)"}, {"MIT"}},
  };
  for (const auto &c : cases) {
    auto record =
        parse_license_expression(available, values({"A"}), values(c.expressions), values({"note"}));
    ASSERT_TRUE(record.has_value()) << c.expressions[0];
    std::vector<std::string> needed;
    for (const auto &[identifier, output] : record->license_texts) {
      needed.push_back(identifier);
      EXPECT_EQ(output.text(), "LICENSES/" + identifier + ".txt");
    }
    // The identifiers were collected in the record's own order, so this checks the sorting as well
    // as the set.
    EXPECT_EQ(needed, c.needed);
    // The expressions must come back as written, with the lower-case "and" and the redundant
    // parentheses kept.
    EXPECT_EQ(record->expressions, c.expressions);
    EXPECT_EQ(record->comments, std::vector<std::string>{"note"});
    EXPECT_FALSE(record->record.has_value());
  }
}

TEST(LicenseExpression, ParseFailuresAreRenderedAndPlacedInTheFile) {
  // An empty message means that only the general form is checked: an InvalidExpression whose
  // message starts with the expression and a line feed. The "And" case fails although lower-case
  // "and" is accepted in the test above.
  const struct {
    std::string expression;
    std::string message;
    diagnostics::Span span;
  } cases[] = {
      {"MIT OR FOO", "MIT OR FOO\n       ^^^ unknown term", {107, 3}},
      {"MIT And Apache-2.0", "MIT And Apache-2.0\n    ^^^ unknown term", {104, 3}},
      {"GPL-2.0", "GPL-2.0\n^^^^^^^ a deprecated license identifier was used", {100, 7}},
      {"GPL-2.0-only+", "", {}},
      {"MIT +", "", {}},
      {"LicenseRef-my_photos", "", {}},
      {"MIT OR", "", {}},
      {"(MIT", "(MIT\n- unclosed parens", {100, 1}},
  };
  for (const auto &c : cases) {
    auto record = check({"MIT", "Apache-2.0"}, {c.expression});
    ASSERT_FALSE(record.has_value()) << c.expression;
    const auto *invalid = std::get_if<InvalidExpression>(&record.error());
    // Fatal, because the pointer is null when the error is of another kind and the lines below use
    // it.
    ASSERT_NE(invalid, nullptr) << c.expression;
    EXPECT_TRUE(invalid->message.starts_with(c.expression + "\n"));
    EXPECT_GE(invalid->span.length, 1u);
    if (!c.message.empty()) {
      EXPECT_EQ(invalid->message, c.message);
      EXPECT_EQ(invalid->span, c.span);
    }
  }
}

TEST(LicenseExpression, UnsupportedReferences) {
  // No texts are available, yet the reference is what gets reported, since it is refused before
  // the texts are looked at.
  auto document = check({}, {"DocumentRef-other:LicenseRef-x"});
  const auto &external = std::get<UnsupportedReference>(document.error());
  EXPECT_EQ(external.message, "external DocumentRef license references are not supported by "
                              "Zarvo's local LICENSES/ model");
  EXPECT_EQ(external.help,
            "use a local LicenseRef, or provide a recognized SPDX license identifier");
  // The span covers the whole reference, 30 characters with the document part and the colon.
  EXPECT_EQ(external.span, (diagnostics::Span{100, 30}));

  auto addition = check({"MIT"}, {"MIT WITH AdditionRef-x"});
  // std::get throws if the error is of another kind, so it checks the kind as well as fetching it.
  const auto &ref = std::get<UnsupportedReference>(addition.error());
  EXPECT_EQ(ref.message,
            "AdditionRef exceptions are not supported by Zarvo's local LICENSES/ model");
  EXPECT_EQ(ref.help, "use a recognized SPDX exception identifier");
}

TEST(LicenseExpression, MissingTexts) {
  // The first case shows that the text of Apache-2.0 does not serve for "Apache-2.0+". In the
  // fourth, MIT occurs in both expressions and the later place wins: 200 plus the 14 characters
  // before it gives 214. In the last, the span of 45 is the whole WITH term, not just the
  // exception.
  const struct {
    Available available;
    std::vector<std::string> expressions;
    std::string identifier;
    diagnostics::Span span;
  } cases[] = {
      {{"Apache-2.0"}, {"Apache-2.0+"}, "Apache-2.0+", {100, 11}},
      {{}, {"MIT OR Apache-2.0"}, "Apache-2.0", {107, 10}},
      // The last occurrence is labelled.
      {{}, {"MIT", "Apache-2.0 OR MIT"}, "Apache-2.0", {200, 10}},
      {{"Apache-2.0"}, {"MIT", "Apache-2.0 OR MIT"}, "MIT", {214, 3}},
      {{"GPL-3.0-or-later"},
       {"GPL-3.0-or-later WITH Classpath-exception-2.0"},
       "Classpath-exception-2.0",
       {100, 45}},
  };
  for (const auto &c : cases) {
    auto record = check(c.available, c.expressions);
    ASSERT_FALSE(record.has_value());
    const auto &missing = std::get<MissingText>(record.error());
    EXPECT_EQ(missing.identifier, c.identifier);
    EXPECT_EQ(missing.span, c.span);
  }
  // A parse failure after a missing text is what is reported.
  auto later = check({}, {"MIT", "MIT OR"});
  EXPECT_TRUE(std::holds_alternative<InvalidExpression>(later.error()));
}

} // namespace
} // namespace zarvo::licensing
