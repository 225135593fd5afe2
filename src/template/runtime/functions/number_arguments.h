// Numbers handed to templates' formatting and translation calls, read as the
// exact decimals that localization formats.
#pragma once

#include "src/localization/number/exact_decimal.h"
#include "vexa/include/errors/error.h"
#include "vexa/include/value/value.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

namespace zarvo::templates {

// An integer of any width from -2^63 to 2^64 - 1, or a finite float by its
// shortest round-trip form; other values give nothing. A float that is not
// finite or not representable gives its NumberFormatError.
std::expected<std::optional<localization::ExactDecimal>, localization::NumberFormatError>
decimal_from_value(const vexa::Value &value);

// A fraction-digit count: an integer (or integral float) from 0 up that
// fits 16 bits. Other kinds are InvalidArgument ("u64"), negative or huge
// numbers OutOfRangeArgument ("u64"), and counts above 65535 the Msg error
// "<name> must be an integer from 0 through 32768".
std::expected<std::uint16_t, vexa::Error> read_fraction_digits(const vexa::Value &value,
                                                               std::string_view name);

} // namespace zarvo::templates
