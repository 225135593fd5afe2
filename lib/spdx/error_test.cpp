#include "lib/spdx/expression.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(SpdxError, RenderingMarksTheFaultUnderTheExpression) {
  const struct {
    std::string_view text;
    std::string_view rendered;
  } cases[] = {
      {"MIT OR FOO", "MIT OR FOO\n       ^^^ unknown term"},
      {"(MIT OR ISC", "(MIT OR ISC\n- unclosed parens"},
      {"MIT OR (ISC", "MIT OR (ISC\n       - unclosed parens"},
      {"MIT)", "MIT)\n   ^ unopened parens"},
      // At the end the span is empty: no caret, only the space before the reason.
      {"MIT OR", "MIT OR\n       expected one of `<license>`, `(` here"},
      {"", "\n empty expression"},
      // One caret per byte, not per character.
      {"MIT OR \xc3\xa9", "MIT OR \xc3\xa9\n       ^^ invalid character(s)"},
      {"GPL-2.0-only+", "GPL-2.0-only+\n            ^ a GNU license was followed by a `+`"},
  };
  for (const auto &c : cases) {
    const auto expression = spdx::parse_expression(c.text);
    ASSERT_FALSE(expression) << c.text;
    EXPECT_EQ(spdx::render_parse_error(c.text, expression.error()), c.rendered);
  }
}

} // namespace
