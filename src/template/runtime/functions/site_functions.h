// What the bodies of the site functions and filters give. Each body runs
// over the function context it captured and is declared in the header of
// its group beside this one; their messages and argument rules are those of
// the site function conventions (conventions.h).
#pragma once

#include "src/template/runtime/context/function_context.h"
#include "vexa/include/args/kwargs.h"

#include <expected>
#include <string>
#include <vector>

namespace vexa {
struct VmState;
}

namespace zarvo::templates {

using FunctionResult = std::expected<vexa::Value, vexa::Error>;

} // namespace zarvo::templates
