/*
 * Checks `range` and `throw` through rendered templates, covering results, argument errors and the
 * edges of the i128 type. An expected text beginning with `error: ` means that the render fails.
 */
#include "vexa/include/testing/render_fixture.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using testing::expect_renders;

// The end is exclusive, so equal bounds give an empty array. A whole float such as 2.0 passes as
// an integer, but 2.5 does not. With `start='a'` the type error wins over the missing `end`,
// because `start` is read first. The last two rows overflow in different places: the distance from
// minimum to maximum does not fit i128, and a step of the minimum cannot be negated.
TEST(BuiltinFunctions, Range) {
  expect_renders({
      {"{{ range(end=3) }} {{ range(end=0) }} {{ range(start=2, end=2) }}", "{}",
       "[0, 1, 2] [] []"},
      {"{{ range(start=5, end=1, step_by=-2) }} {{ range(start=1, end=5, step_by=-1) }}", "{}",
       "[5, 3] []"},
      {"{{ range(start=0, end=10, step_by=3) }} {{ range(end=2.0) }}", "{}", "[0, 3, 6, 9] [0, 1]"},
      {"{{ range(start=5, end=1) }}", "{}",
       "error: Function `range` was called with a `start` argument greater than the `end` one"},
      {"{{ range(end=5, step_by=0) }}", "{}",
       "error: Function `range` was called with a `step_by` argument of 0"},
      {"{{ range(start=5, end=1, step_by=0) }}", "{}",
       "error: Function `range` was called with a `step_by` argument of 0"},
      {"{{ range(end=100000) | length }} {{ range(end=100000) | last is integer }}", "{}",
       "100000 true"},
      {"{{ range(end=100001) }}", "{}",
       "error: Function `range` would produce 100001 elements, which exceeds the limit of 100000"},
      {"{{ range(start=5) }}", "{}", "error: Missing keyword argument `end`"},
      {"{{ range(start='a') }}", "{}",
       "error: Invalid type for the value, expected `i128` but got `string`"},
      {"{{ range(end=2.5) }}", "{}",
       "error: Invalid type for the value, expected `i128` but got `f64`"},
      {"{{ range(end='3') }}", "{}",
       "error: Invalid type for the value, expected `i128` but got `string`"},
      {"{{ range(start=min, end=max) }}",
       R"({"min": "-170141183460469231731687303715884105728" | int,
                                              "max": "170141183460469231731687303715884105727" | int})",
       "error: Function `range` was called with arguments that overflow i128"},
      {"{{ range(start=0, end=min, step_by=min) }}",
       R"({"min": "-170141183460469231731687303715884105728" | int})",
       "error: Function `range` was called with arguments that overflow i128"},
  });
}

// The `a` before the failing call does not show up in the outcome, which is the error alone.
TEST(BuiltinFunctions, Throw) {
  expect_renders({
      {"a{{ throw(message='boom') }}", "{}", "error: boom"},
      {"{{ throw() }}", "{}", "error: Missing keyword argument `message`"},
      {"{{ throw(message=1) }}", "{}",
       "error: Invalid type for the value, expected `&str` but got `i64`"},
  });
}

} // namespace
} // namespace vexa
