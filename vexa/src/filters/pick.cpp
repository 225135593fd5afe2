// first, last, nth, unique.
#include "vexa/src/filters/collection_filters.h"
#include "vexa/src/value/compare.h"

namespace vexa::filters {
namespace {

// An index past the end is no error but gives none, so first on an empty array needs no check of
// its own.
Result element_or_none(std::span<const Value> items, std::uint64_t index) {
  return index < items.size() ? items[index] : Value::none();
}

} // namespace

Result first(const Value &input, Kwargs, const VmState &) {
  auto items = expect_array(input);
  if (!items)
    return std::unexpected(std::move(items).error());
  return element_or_none(*items, 0);
}

Result last(const Value &input, Kwargs, const VmState &) {
  auto items = expect_array(input);
  if (!items)
    return std::unexpected(std::move(items).error());
  // Calling back() on an empty span is undefined, so the empty case is taken out first.
  return items->empty() ? Value::none() : items->back();
}

Result nth(const Value &input, Kwargs kwargs, const VmState &) {
  auto items = expect_array(input);
  if (!items)
    return std::unexpected(std::move(items).error());
  // Read after the input check, so a wrong input is reported before a missing `n`. Counting starts
  // at zero: n=0 gives the same element as first.
  auto n = required(get_usize_kwarg(kwargs, "n"), "n");
  if (!n)
    return std::unexpected(std::move(n).error());
  return element_or_none(*items, *n);
}

// Quadratic on purpose: floats, arrays and maps have no key to hash.
Result unique(const Value &input, Kwargs, const VmState &) {
  auto items = expect_array(input);
  if (!items)
    return std::unexpected(std::move(items).error());
  std::vector<Value> kept;
  for (const Value &candidate : *items) {
    bool seen = false;
    // Once `seen` is true the || skips further comparisons. Kept items stay in input order with
    // the earliest of equal ones: [2, 1, 2] gives [2, 1].
    for (const Value &earlier : kept)
      seen = seen || values_equal(earlier, candidate);
    if (!seen)
      kept.push_back(candidate);
  }
  return Value::from_array(std::move(kept));
}

} // namespace vexa::filters
