// Writing an exact decimal in a locale's conventions, with the CLDR
// decimal formatting data that ICU compiles into the program: the locale's
// digits, decimal and grouping separators, group sizes, minimum grouping
// digits and minus sign.
#pragma once

#include "lib/bcp47/bcp47.h"
#include "src/localization/number/exact_decimal.h"
#include "src/localization/number/number_format_options.h"

#include <expected>
#include <string>

namespace zarvo::localization {

// Rounds a copy of `decimal` half to even to at most the maximum fraction
// digits, shows at least the minimum (never cutting a significant digit)
// and writes it for `locale`, grouped by the locale's rule when `grouping`
// is on. The options must have passed check_number_options.
//
// The locale's two formatters (automatic grouping, no grouping) are built
// on its first use in the calling thread and kept until the thread ends;
// a failed build stores nothing. The only failure is DataUnavailable: the
// locale's text is not an ICU locale or ICU cannot build its formatters.
std::expected<std::string, NumberFormatError> format_decimal(const bcp47::Locale &locale,
                                                             const ExactDecimal &decimal,
                                                             const NumberFormatOptions &options);

// The copy that format_decimal writes: rounded at -maximum and shown down
// to -minimum or the last significant digit, whichever is lower.
ExactDecimal shown_decimal(const ExactDecimal &decimal, const NumberFormatOptions &options);

} // namespace zarvo::localization
