// default.
#include "vexa/src/filters/number_filters.h"

namespace vexa::filters {

// With `boolean=true` an input counts as empty exactly when it is falsy:
// undefined, none, false, zero (NaN is not), empty text, array, map, bytes.
Result default_filter(const Value &input, Kwargs kwargs, const VmState &) {
  auto fallback = get_value_kwarg(kwargs, "value");
  if (!fallback)
    return std::unexpected(missing_argument("value"));
  auto boolean = get_bool_kwarg(kwargs, "boolean");
  if (!boolean)
    return std::unexpected(std::move(boolean).error());
  const bool empty = boolean->value_or(false) ? !is_truthy(input) : input.is(ValueKind::Undefined);
  return empty ? std::move(*fallback) : input;
}

} // namespace vexa::filters
