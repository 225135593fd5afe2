// The options of a NUMBER() call as the syntax tree writes them.
#pragma once

#include "lib/fluent/ast.h"

#include <vector>

namespace zarvo::localization {

// True unless a minimumFractionDigits option is other than the number
// written exactly "0" or a maximumFractionDigits option other than the
// number written exactly "3" ("00", "3.0" and quoted strings differ).
bool keeps_default_fraction_digits(const std::vector<fluent::NamedArgument> &named);

// The variable name when the expression is a variable reference, else null.
const std::string *variable_name(const fluent::InlineExpression &expression);

} // namespace zarvo::localization
