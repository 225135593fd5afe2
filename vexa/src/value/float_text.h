// The plain decimal text of a float, as messages about floats show it.
#pragma once

#include <string>

namespace vexa {

/// Shortest round-trip digits without an exponent and without a fractional
/// part for whole numbers: 3.0 gives "3", 1e20 "100000000000000000000",
/// -0.25 "-0.25"; NaN gives "NaN", infinities "inf" and "-inf".
std::string plain_float_text(double x);

} // namespace vexa
