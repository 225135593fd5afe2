/*
 * Pins the exact text of the error kinds and the ownership of what an error carries. The first
 * test formats bare kinds from a table; the others build errors through the factory functions and
 * inspect the report or the source attached to them.
 */
#include "vexa/include/errors/error.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(ErrorDisplay, EveryKindShowsItsFixedText) {
  using namespace errors;
  struct Case {
    ErrorKind kind;
    std::string expected;
  };
  // The chain rows cover the empty list and a name with a quote, which is escaped inside the chain
  // but left as it is in the template name before it.
  const Case cases[] = {
      {Msg{"plain"}, "plain"},
      {CircularExtend{"a", {"a", "b", "a"}},
       "Circular extend detected for template 'a'. Inheritance chain: `[\"a\", \"b\", \"a\"]`"},
      {CircularInclude{"x\"y", {}},
       "Circular include detected for template 'x\"y'. Include chain: `[]`"},
      {CircularInclude{"b", {"a", "q\"b"}},
       "Circular include detected for template 'b'. Include chain: `[\"a\", \"q\\\"b\"]`"},
      {MissingParent{"child", "base"},
       "Template 'child' is inheriting from 'base', which doesn't exist or isn't loaded."},
      {TemplateNotFound{"t"}, "Template 't' not found"},
      {ComponentNotFound{"c"}, "Component 'c' not found"},
      {InvalidArgument{"&str", "u64"}, "Invalid type for the value, expected `&str` but got `u64`"},
      {MissingArgument{"n"}, "Missing keyword argument `n`"},
      {OutOfRangeArgument{"300", "u8"}, "Value `300` is out of range for `u8`"},
      {Io{IoCategory::BrokenPipe}, "Io error while writing rendered value to output: BrokenPipe"},
      {Utf8Conversion{}, "Invalid UTF-8 characters found while rendering."},
  };
  for (const Case &c : cases)
    EXPECT_EQ(format_error_kind(c.kind), c.expected);
}

TEST(ErrorDisplay, SyntaxErrorRendersItsReport) {
  // The tag name "xy" occupies offsets 3 to 5 of the source set below. Columns count from zero in
  // the span and from one in the text, hence 1:4 with two carets.
  Error error = make_syntax_error("Unknown tag", Span{3, 5, 1, 3, 1, 5});
  ASSERT_NE(error.report(), nullptr);
  error.report()->filename = "t";
  error.report()->source = "{% xy %}";
  EXPECT_EQ(error.display(), "error: Unknown tag\n --> t:1:4\n  |\n1 | {% xy %}\n  |    ^^");
  const Error copy = error; // a copy owns its own report
  error.report()->message = "changed";
  EXPECT_EQ(copy.report()->message, "Unknown tag");
}

TEST(ErrorSources, KeepTheUnderlyingFailure) {
  // Two valid bytes come before 0xFF, so the failure is one byte long at index 2.
  const Error utf8 = utf8_error_to_error("ok\xFF");
  EXPECT_TRUE(utf8.is<errors::Utf8Conversion>());
  ASSERT_TRUE(utf8.source);
  EXPECT_EQ(utf8.source->display(), "invalid utf-8 sequence of 1 bytes from index 2");
  EXPECT_FALSE(make_msg_error("m").source);
}

} // namespace
} // namespace vexa
