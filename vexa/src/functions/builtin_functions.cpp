#include "vexa/src/functions/builtin_functions.h"

namespace vexa {

std::vector<NamedCallable<Function>> builtin_functions() {
  return {
      {"range", make_builtin_function<functions::range>()},
      {"throw", make_builtin_function<functions::throw_message>()},
  };
}

} // namespace vexa
