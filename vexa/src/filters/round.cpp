// round.
#include "vexa/src/filters/number_filters.h"

#include <cmath>

namespace vexa::filters {
namespace {

std::optional<double> to_float(const Value &input) {
  switch (input.kind()) {
  case ValueKind::F64:
    return input.as_f64();
  case ValueKind::U64:
    return static_cast<double>(input.as_u64());
  case ValueKind::I64:
    return static_cast<double>(input.as_i64());
  case ValueKind::U128:
    return static_cast<double>(input.as_u128());
  case ValueKind::I128:
    return static_cast<double>(input.as_i128());
  default:
    return std::nullopt;
  }
}

// 10^|precision| by repeated squaring, inverted for a negative precision.
double scale_of(__int128 precision) {
  double result = 1.0;
  double square = 10.0;
  for (auto bits = static_cast<unsigned __int128>(precision < 0 ? -precision : precision);
       bits != 0; bits >>= 1) {
    if (bits & 1)
      result *= square;
    square *= square;
  }
  return precision < 0 ? 1.0 / result : result;
}

// A scale or scaled value that does not fit a double would turn a finite
// input into inf or NaN: the input is as precise as that scale already, so
// it stays; a scale that underflows to zero rounds everything to zero.
double round_scaled(double x, __int128 precision, double (*method)(double)) {
  const double scale = scale_of(precision);
  if (scale == 0.0)
    return std::copysign(0.0, x);
  const double scaled = x * scale;
  if (!std::isfinite(scale) || !std::isfinite(scaled))
    return x;
  const double result = method(scaled) / scale;
  return std::isfinite(result) ? result : x;
}

} // namespace

Result round(const Value &input, Kwargs kwargs, const VmState &) {
  const auto x = to_float(input);
  if (!x)
    return std::unexpected(invalid_argument("f64", input));
  auto method = get_str_kwarg(kwargs, "method");
  if (!method)
    return std::unexpected(std::move(method).error());
  auto precision = get_integer_kwarg(kwargs, "precision", IntegerTarget::I32);
  if (!precision)
    return std::unexpected(std::move(precision).error());
  double (*rounding)(double) = [](double y) { return std::round(y); };
  if (*method == "floor")
    rounding = [](double y) { return std::floor(y); };
  else if (*method == "ceil")
    rounding = [](double y) { return std::ceil(y); };
  else if (*method)
    return std::unexpected(make_msg_error(
        "Invalid argument for `method`: " + std::string(**method) +
        ". Only `ceil` and `floor` are allowed. Do not fill this parameter if you want a classic "
        "round."));
  return Value::from_f64(round_scaled(*x, precision->value_or(0), rounding));
}

} // namespace vexa::filters
