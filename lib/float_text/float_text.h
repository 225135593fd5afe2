// A double written out as the fewest decimal digits that read back as the
// same double, laid out without an exponent, as messages show a number that
// someone wrote: 1e23 is "100000000000000000000000", never the
// "99999999999999991611392" that the double's exact binary value spells.
#pragma once

#include <string>

namespace float_text {

/// The shortest round-trip digits of a finite `x` in positional notation:
/// whole numbers without a point ("3", "-0", "100000000000000000000000"),
/// others with every digit after the point that the shortest form needs
/// ("0.0000001", "-2.5"). NaN and the infinities have no digits; they give
/// "NaN", "inf" and "-inf".
std::string plain_decimal(double x);

} // namespace float_text
