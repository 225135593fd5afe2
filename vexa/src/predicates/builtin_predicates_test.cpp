/*
 * Checks the built-in tests by rendering small templates and comparing the whole output, so
 * parsing, argument passing and error text are covered together with the answers. Most cases are a
 * template, a JSON context and the expected text, where a failure is expected as a line starting
 * with `error: `. Bytes get a context built in C++ instead.
 */
#include "vexa/include/testing/render_fixture.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using testing::expect_renders;

// Kind tests go by the stored kind, not by the numeric value: 3.0 is a number but no integer, and
// 2^127 - 1 is still an integer. None counts as defined, and the unread argument in `1 is
// float(any=1)` is ignored.
TEST(BuiltinTests, Kinds) {
  expect_renders({
      {"{{ 3.0 is integer }} {{ big is integer }} {{ 3.0 is number }} {{ big is number }}",
       R"({"big": "170141183460469231731687303715884105727" | int})", "false true true true"},
      {"{{ '' is iterable }} {{ none is iterable }} {{ {} is iterable }}", "{}", "true false true"},
      {"{{ none is defined }} {{ x is undefined }} {{ none is undefined }} {{ x is not defined }}",
       "{}", "true true false true"},
      {"{{ 's' is string }} {{ {} is map }} {{ [] is array }} {{ false is bool }} "
       "{{ 1.5 is float }} {{ none is none }} {{ 1 is float(any=1) }}",
       "{}", "true true true true true true false"},
  });
}

// The two bytes come out of the loop as the integers 255 and 65, yet containment refuses them.
TEST(BuiltinTests, BytesAreIterableButNoContainer) {
  const Context context{{"b", Value::from_bytes({0xFF, 0x41})}};
  EXPECT_EQ(testing::render_source("{{ b is iterable }} {% for x in b %}{{ x }},{% endfor %}"
                                   "{{ b | length }}{{ b | reverse }}",
                                   context),
            "true 255,65,2[65, 255]");
  // The byte 0xFF is not valid UTF-8 and shows as U+FFFD. The literal is split before the A
  // because that letter would otherwise be read as part of the hex escape.
  EXPECT_EQ(testing::render_source("{{ b is containing(pat=1) }}", context),
            "error: Value `\xEF\xBF\xBD"
            "A` is not a container; cannot check for containment");
}

// Covers the order of checks as well as the results: a zero divisor wins over the float error, and
// a float is refused even when it is whole. The 1e23 case pins plain decimal digits without an
// exponent, and the last one divides the smallest 128-bit integer by -1.
TEST(BuiltinTests, Numbers) {
  expect_renders({
      {"{{ -3 is odd }} {{ 0 is even }} {{ 4 is odd }}", "{}", "true true false"},
      {"{{ 3.0 is odd }}", "{}", "error: Value `3` is a float; cannot determine if it's odd"},
      {"{{ 2.5 is even }}", "{}", "error: Value `2.5` is a float; cannot determine if it's even"},
      {"{{ ('1e23' | float) is odd }}", "{}",
       "error: Value `100000000000000000000000` is a float; cannot determine if it's odd"},
      {"{{ 'a' is odd }}", "{}",
       "error: Invalid type for the value, expected `Number` but got `string`"},
      {"{{ 7 is divisible_by(divisor=0) }} {{ 7.5 is divisible_by(divisor=0) }} "
       "{{ -6 is divisible_by(divisor=4) }} {{ -8 is divisible_by(divisor=4) }}",
       "{}", "false false false true"},
      {"{{ 7.5 is divisible_by(divisor=2) }}", "{}",
       "error: Value `7.5` is a float; cannot check divisibility"},
      {"{{ 7 is divisible_by }}", "{}", "error: Missing keyword argument `divisor`"},
      {"{{ 7 is divisible_by(divisor=2.5) }}", "{}",
       "error: Invalid type for the value, expected `i128` but got `f64`"},
      {"{{ ('-170141183460469231731687303715884105728' | int) is divisible_by(divisor=-1) }}", "{}",
       "true"},
  });
}

// Argument names are case-sensitive: an extra `Pat` is ignored, but it does not stand in for
// `pat`. An empty pattern matches, a pattern longer than the text does not, and 2.0 is found in an
// array that holds the integer 2.
TEST(BuiltinTests, Texts) {
  expect_renders({
      {"{{ 5 is starting_with(pat='5') }}", "{}",
       "error: Invalid type for the value, expected `&str` but got `i64`"},
      {"{{ 'abc' is starting_with(pat='') }} {{ 'ab' is ending_with(pat='abc') }} "
       "{{ 'abc' is ending_with(pat='bc', Pat=1) }}",
       "{}", "true false true"},
      {"{{ 'abc' is starting_with(Pat='a') }}", "{}", "error: Missing keyword argument `pat`"},
      {"{{ 'abc' is starting_with(pat=1) }}", "{}",
       "error: Invalid type for the value, expected `&str` but got `i64`"},
      {"{{ 'abc' is containing }}", "{}", "error: Missing keyword argument `pat`"},
      {"{{ 5 is containing }}", "{}", "error: Missing keyword argument `pat`"},
      {"{{ [1, 2] is containing(pat=2.0) }} {{ {'a': 1} is containing(pat=1.5) }} "
       "{{ {'a': 1} is containing(pat='a') }} {{ 'abc' is containing(pat='') }}",
       "{}", "true false true true"},
      {"{{ true is containing(pat=1) }}", "{}",
       "error: Value `true` is not a container; cannot check for containment"},
      {"{{ 'abc' is containing(pat=1) }}", "{}",
       "error: Invalid type for the value, expected `&str` but got `i64`"},
  });
}

} // namespace
} // namespace vexa
