// sort, and the attribute lookup it shares with group_by.
#include "vexa/src/filters/collection_filters.h"
#include "vexa/src/filters/detail/attribute.h"
#include "vexa/src/value/compare.h"

namespace vexa::filters {
namespace {

// Where kinds go when two keys do not compare: bools, numbers, strings,
// arrays, maps, bytes, none, undefined.
int kind_rank(ValueKind kind) {
  switch (kind) {
  case ValueKind::Bool:
    return 0;
  // The number kinds share one rank, so two numbers that do not compare are left in input order
  // instead of being grouped by kind.
  case ValueKind::U64:
  case ValueKind::I64:
  case ValueKind::F64:
  case ValueKind::U128:
  case ValueKind::I128:
    return 1;
  case ValueKind::String:
    return 2;
  case ValueKind::Array:
    return 3;
  case ValueKind::Map:
    return 4;
  case ValueKind::Bytes:
    return 5;
  case ValueKind::None:
    return 6;
  case ValueKind::Undefined:
    break;
  }
  return 7;
}

// Answers false for equal keys and for unordered keys of the same rank. The merge depends on this
// to keep such items in their input order.
bool sorts_before(const Value &a, const Value &b) {
  const Ordering ordering = compare_values(a, b);
  if (ordering == Ordering::Unordered)
    return kind_rank(a.kind()) < kind_rank(b.kind());
  return ordering == Ordering::Less;
}

// A stable merge sort of positions that stays in bounds whatever the
// comparator answers (the fallback order is not a strict weak order).
std::vector<std::size_t> stable_order(const std::vector<const Value *> &keys) {
  // Positions are sorted, not values, so that the caller can look up both the key and the item
  // behind each one.
  std::vector<std::size_t> order(keys.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::vector<std::size_t> merged(order.size());
  // Runs double in length on each pass: five keys need widths 1, 2 and 4. An order of zero or one
  // entries skips the loop.
  for (std::size_t width = 1; width < order.size(); width *= 2) {
    for (std::size_t low = 0; low < order.size(); low += 2 * width) {
      // Both limits are cut at the end. With five keys and width 2, the last run starts at 4 and
      // has mid and high at 5, so it is copied as it is.
      const std::size_t mid = std::min(low + width, order.size());
      const std::size_t high = std::min(low + 2 * width, order.size());
      std::size_t left = low, right = mid, out = low;
      // The right side wins only if it sorts strictly before the left; taking it on a tie would
      // break stability.
      while (left < mid && right < high)
        merged[out++] =
            sorts_before(*keys[order[right]], *keys[order[left]]) ? order[right++] : order[left++];
      while (left < mid)
        merged[out++] = order[left++];
      while (right < high)
        merged[out++] = order[right++];
    }
    // Each pass fills the whole of `merged`, so the stale content it receives from the swap does
    // no harm in the next pass.
    order.swap(merged);
  }
  return order;
}

// Looks at neighbours in the sorted order only, so one pass is enough, but it has to run after
// stable_order. A pair with a none in it is skipped, so none values do not make a sort fail.
std::expected<void, Error> check_comparable(const std::vector<const Value *> &keys,
                                            const std::vector<std::size_t> &order) {
  for (std::size_t i = 1; i < order.size(); ++i) {
    const Value &previous = *keys[order[i - 1]];
    const Value &current = *keys[order[i]];
    if (previous.is(ValueKind::None) || current.is(ValueKind::None))
      continue;
    if (compare_values(previous, current) == Ordering::Unordered)
      return std::unexpected(make_msg_error("Cannot sort: `" + std::string(kind_name(previous)) +
                                            "` and `" + std::string(kind_name(current)) +
                                            "` are not comparable"));
  }
  return {};
}

} // namespace

Result sort(const Value &input, Kwargs kwargs, const VmState &) {
  auto items = expect_array(input);
  if (!items)
    return std::unexpected(std::move(items).error());
  // Returns before `attribute` is read, so an empty array sorts without an error even if that
  // argument has the wrong type.
  if (items->empty())
    return Value::from_array({});
  auto attribute = get_str_kwarg(kwargs, "attribute");
  if (!attribute)
    return std::unexpected(std::move(attribute).error());
  // The keys are pointers, not copies, so the values they point to must stay in place until the
  // order has been checked.
  std::vector<const Value *> keys;
  keys.reserve(items->size());
  for (std::size_t i = 0; i < items->size(); ++i) {
    // Without `attribute` each item is its own key. One failed lookup ends the whole sort with
    // that error.
    auto key = *attribute ? detail::attribute_of(*items, i, **attribute) : &(*items)[i];
    if (!key)
      return std::unexpected(std::move(key).error());
    keys.push_back(*key);
  }
  const std::vector<std::size_t> order = stable_order(keys);
  if (auto comparable = check_comparable(keys, order); !comparable)
    return std::unexpected(std::move(comparable).error());
  std::vector<Value> sorted;
  sorted.reserve(order.size());
  // The items themselves are put out, not the keys they were sorted by.
  for (std::size_t position : order)
    sorted.push_back((*items)[position]);
  return Value::from_array(std::move(sorted));
}

} // namespace vexa::filters
