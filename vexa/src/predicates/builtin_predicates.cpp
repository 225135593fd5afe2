/*
 * Builds the table that ties the test names written in templates to the functions that answer
 * them. Each function is a template argument of make_builtin_test, so the wrapper is chosen at
 * compile time and the entry pairs it with its name.
 */
#include "vexa/src/predicates/builtin_predicates.h"

#include "vexa/src/predicates/argument_predicates.h"
#include "vexa/src/predicates/kind_predicates.h"

namespace vexa {

std::vector<NamedCallable<Test>> builtin_tests() {
  using namespace predicates;
  // The name may differ from the function's, as templates see just the string on the left.
  return {
      {"string", make_builtin_test<is_string>()},
      {"number", make_builtin_test<is_number>()},
      {"map", make_builtin_test<is_map>()},
      {"bool", make_builtin_test<is_bool>()},
      {"array", make_builtin_test<is_array>()},
      {"integer", make_builtin_test<is_integer>()},
      {"float", make_builtin_test<is_float>()},
      {"none", make_builtin_test<is_none>()},
      {"iterable", make_builtin_test<is_iterable>()},
      {"defined", make_builtin_test<is_defined>()},
      {"undefined", make_builtin_test<is_undefined>()},
      {"odd", make_builtin_test<is_odd>()},
      {"even", make_builtin_test<is_even>()},
      {"divisible_by", make_builtin_test<is_divisible_by>()},
      {"starting_with", make_builtin_test<is_starting_with>()},
      {"ending_with", make_builtin_test<is_ending_with>()},
      {"containing", make_builtin_test<is_containing>()},
  };
}

} // namespace vexa
