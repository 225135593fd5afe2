#include "vexa/src/value/float_text.h"

#include <charconv>
#include <cmath>

namespace vexa {

std::string plain_float_text(double x) {
  if (std::isnan(x))
    return "NaN";
  if (std::isinf(x))
    return x < 0 ? "-inf" : "inf";
  char buffer[400]; // the longest fixed form of a double is about 330 characters
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

} // namespace vexa
