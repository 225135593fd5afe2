// Where each message and term of a parsed resource is declared.
#pragma once

#include "src/localization/ftl/detail/function_checks.h"
#include "src/localization/ftl/resource_checks.h"

#include <expected>

namespace zarvo::localization::ftl::detail {

// For each message and term in source order, the first line from the end
// of the previous declaration's line on that does not begin with white
// space, begins with the identifier (a term's with its "-") and continues
// with "=" or white space. A declaration whose line is not found fails with
// "could not locate parsed Fluent message {id}" at offset 0, length 0.
std::expected<std::vector<FluentDeclaration>, CheckFailure>
locate_declarations(const fluent::Resource &resource, std::string_view text);

} // namespace zarvo::localization::ftl::detail
