// The functions that Fluent defines for every bundle to register.
#pragma once

#include "lib/fluent/value.h"

namespace fluent {

/// NUMBER(value, options): the number given as its one positional argument
/// with the options minimumFractionDigits and maximumFractionDigits (whole
/// numbers from 0) and useGrouping ("true" or "false") applied; other
/// options, and option values of the wrong kind, are ignored. Anything but
/// a number as its argument gives no value, shown as "NUMBER()".
Value number_function(std::span<const Value> positional, const Arguments &named);

} // namespace fluent
