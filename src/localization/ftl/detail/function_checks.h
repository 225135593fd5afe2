// The program's rules for Fluent function calls, checked over a parsed
// resource.
#pragma once

#include "src/localization/ftl/detail/call_sites.h"

#include "lib/fluent/ast.h"

#include <optional>
#include <string>

namespace zarvo::localization::ftl::detail {

// A refused call: the message and the call's name in the text.
struct CheckFailure {
  std::string message;
  fluent::Span span;
};

// Checks every placeable of every message and term, value first, then the
// attributes, in source order, and stops at the first refused call. A
// select on a variable makes that variable the selector of its variants:
// NUMBER() of it must keep the default fraction digits there.
std::optional<CheckFailure> check_resource_functions(const fluent::Resource &resource,
                                                     FunctionCallSites &sites);

} // namespace zarvo::localization::ftl::detail
