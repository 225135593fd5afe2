// abs.
#include "vexa/src/filters/number_filters.h"

#include <cmath>
#include <limits>

namespace vexa::filters {

Result abs(const Value &input, Kwargs, const VmState &) {
  switch (input.kind()) {
  case ValueKind::U64:
  case ValueKind::U128:
    return input;
  case ValueKind::I64: {
    const std::int64_t n = input.as_i64();
    // The smallest 64-bit value has no positive counterpart in 64 bits, and negating it there
    // would overflow. Its magnitude, 2^63, fits after widening to 128 bits.
    if (n == std::numeric_limits<std::int64_t>::min())
      return Value::from_i128(-static_cast<__int128>(n));
    return Value::from_i64(n < 0 ? -n : n);
  }
  case ValueKind::F64:
    return Value::from_f64(std::fabs(input.as_f64()));
  case ValueKind::I128: {
    const __int128 n = input.as_i128();
    // All ones shifted right by one is the largest signed 128-bit value; negating that and
    // subtracting one gives the smallest. It has no wider kind to move to, hence the error.
    if (n == -static_cast<__int128>(~static_cast<unsigned __int128>(0) >> 1) - 1)
      return std::unexpected(
          make_msg_error("Errored while getting absolute value: it is i128::MIN value."));
    return Value::from_i128(n < 0 ? -n : n);
  }
  default:
    return std::unexpected(make_msg_error("This filter can only be used on a number, received `" +
                                          std::string(kind_name(input)) + "`."));
  }
}

} // namespace vexa::filters
