/*
 * Implements the filters that pick, join, order, group and take apart arrays, maps, strings and
 * bytes. Most check the input's kind first, then their keyword arguments, and pass the first
 * failure back as an error, so this order decides which message a template author sees. Sorting
 * and grouping share one attribute lookup, and the map listings share one loop over the entries.
 * Results are new values; the input is never changed.
 */
#include "vexa/src/filters/collection_filters.h"

#include "lib/utf8/utf8.h"
#include "vexa/include/value/map.h"
#include "vexa/src/filters/detail/attribute.h"
#include "vexa/src/filters/detail/escape_aware.h"
#include "vexa/src/text/utf8.h"
#include "vexa/src/value/compare.h"
#include "vexa/src/vm/indexing.h"

#include <algorithm>

namespace vexa::filters {

// first, last, nth, unique.

namespace {

// An index past the end gives none instead of an error, which also covers the first element of an
// empty array.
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
  // Calling back() on an empty span is undefined, so emptiness is tested first.
  return items->empty() ? Value::none() : items->back();
}

Result nth(const Value &input, Kwargs kwargs, const VmState &) {
  auto items = expect_array(input);
  if (!items)
    return std::unexpected(std::move(items).error());
  // The index counts from zero: n=1 on [1, 2] gives 2. A missing n is an error, while one that is
  // too large gives none.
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
  // The first of several equal values is the one kept, in input order: [1, 1.0, '1'] becomes [1,
  // "1"], since 1 equals 1.0 but not the string.
  std::vector<Value> kept;
  for (const Value &candidate : *items) {
    bool seen = false;
    for (const Value &earlier : kept)
      seen = seen || values_equal(earlier, candidate);
    if (!seen)
      kept.push_back(candidate);
  }
  return Value::from_array(std::move(kept));
}

// join.

namespace {

// An element's piece in the escape-aware mode: strings by their mark,
// arrays, maps and bytes by their text escaped, the rest as they print.
std::expected<std::string, Error> escaped_piece(const Value &element, const VmState &state) {
  switch (element.kind()) {
  case ValueKind::String:
    return detail::mode_text(element, state, true);
  case ValueKind::Array:
  case ValueKind::Map:
  case ValueKind::Bytes:
    // Printed arrays put quotes around their strings, so ['<'] prints as ["<"] and comes out as
    // [&quot;&lt;&quot;].
    return escape_with(state.escape_fn, display_value(element));
  default:
    return display_value(element);
  }
}

} // namespace

Result join(const Value &input, Kwargs kwargs, const VmState &state) {
  auto items = expect_array(input);
  if (!items)
    return std::unexpected(std::move(items).error());
  auto separator = get_string_value_kwarg(kwargs, "sep");
  if (!separator)
    return std::unexpected(std::move(separator).error());
  const Value sep = separator->value_or(Value::from_string(""));
  // One safe string, either the separator or an element, is enough to switch escaping on. Unmarked
  // pieces must then be escaped one by one, because escaping the joined text later would also hit
  // the safe markup. Without any safe string the pieces are joined as they are.
  const bool escaping =
      state.autoescape && (detail::is_safe_string(sep) ||
                           std::any_of(items->begin(), items->end(), detail::is_safe_string));
  // The separator is converted once, before the loop, and follows the same mode as the elements.
  auto sep_text = detail::mode_text(sep, state, escaping);
  if (!sep_text)
    return std::unexpected(std::move(sep_text).error());
  std::string out;
  for (std::size_t i = 0; i < items->size(); ++i) {
    if (i > 0)
      out += *sep_text;
    if (!escaping) {
      (*items)[i].format(out);
      continue;
    }
    auto piece = escaped_piece((*items)[i], state);
    if (!piece)
      return std::unexpected(std::move(piece).error());
    out += *piece;
  }
  // The result's kind comes from the same flag that decided the escaping; if the two disagreed,
  // text would be escaped twice or not at all.
  return Value::from_string(out, detail::mode_kind(escaping));
}

// sort, and the attribute lookup it shares with group_by.

namespace {

// Where kinds go when two keys do not compare: bools, numbers, strings,
// arrays, maps, bytes, none, undefined.
int kind_rank(ValueKind kind) {
  // All number kinds share a rank, so two numbers that do not compare count as tied and keep their
  // input order.
  switch (kind) {
  case ValueKind::Bool:
    return 0;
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

bool sorts_before(const Value &a, const Value &b) {
  // Ranks are consulted just for pairs without an order of their own: true against 'a' is 0
  // against 2, so the bool goes first.
  const Ordering ordering = compare_values(a, b);
  if (ordering == Ordering::Unordered)
    return kind_rank(a.kind()) < kind_rank(b.kind());
  return ordering == Ordering::Less;
}

// A stable merge sort of positions that stays in bounds whatever the
// comparator answers (the fallback order is not a strict weak order).
std::vector<std::size_t> stable_order(const std::vector<const Value *> &keys) {
  // Positions are sorted instead of values, so the caller can apply the order to the items while
  // comparing keys. Keys 3, 1, 2 start as positions 0, 1, 2; width 1 turns them into 1, 0, 2 and
  // width 2 into 1, 2, 0.
  std::vector<std::size_t> order(keys.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::vector<std::size_t> merged(order.size());
  // Before each pass, every run of this width is already sorted; the pass merges neighbouring
  // runs, so the width doubles. Zero or one key needs no pass.
  for (std::size_t width = 1; width < order.size(); width *= 2) {
    for (std::size_t low = 0; low < order.size(); low += 2 * width) {
      // The last runs may be short or absent. With three keys and width 1, low = 2 gives mid =
      // high = 3, so the single position is just copied over.
      const std::size_t mid = std::min(low + width, order.size());
      const std::size_t high = std::min(low + 2 * width, order.size());
      std::size_t left = low, right = mid, out = low;
      // The right run wins only when its key sorts strictly before the left one. Ties take the
      // left, and this keeps the sort stable.
      while (left < mid && right < high)
        merged[out++] =
            sorts_before(*keys[order[right]], *keys[order[left]]) ? order[right++] : order[left++];
      while (left < mid)
        merged[out++] = order[left++];
      while (right < high)
        merged[out++] = order[right++];
    }
    // Each pass writes every position into the buffer, so the swap hands over a complete order.
    order.swap(merged);
  }
  return order;
}

// Looks for neighbours without a common order once sorting is done. For [2, 'b', 1.5] the sorted
// keys are 1.5, 2, 'b', so the error names the kinds of 2 and 'b'.
std::expected<void, Error> check_comparable(const std::vector<const Value *> &keys,
                                            const std::vector<std::size_t> &order) {
  for (std::size_t i = 1; i < order.size(); ++i) {
    const Value &previous = *keys[order[i - 1]];
    const Value &current = *keys[order[i]];
    // None may appear beside anything: it ranks behind the ordinary kinds, so [none, 2, none, 1.5]
    // sorts to 1.5, 2 and the two nones.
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
  // An empty array returns before the attribute is read, so even an attribute of the wrong type
  // goes unreported.
  if (items->empty())
    return Value::from_array({});
  auto attribute = get_str_kwarg(kwargs, "attribute");
  if (!attribute)
    return std::unexpected(std::move(attribute).error());
  // The keys are pointers, not copies, so what they point to must stay in place until both the
  // ordering and the check are done.
  std::vector<const Value *> keys;
  keys.reserve(items->size());
  for (std::size_t i = 0; i < items->size(); ++i) {
    // Key i belongs to item i, and the positions returned by stable_order rely on this. Without an
    // attribute, each item is its own key.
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
  // The whole items are copied in key order, not the keys they were sorted by.
  for (std::size_t position : order)
    sorted.push_back((*items)[position]);
  return Value::from_array(std::move(sorted));
}

// get, values, keys, pairs, group_by.

namespace {

// The pointer refers into the input, so it is valid no longer than the input is.
std::expected<const Map *, Error> expect_map(const Value &input) {
  if (!input.is(ValueKind::Map))
    return std::unexpected(invalid_argument("Map", input));
  return &input.as_map();
}

// One array element per map entry, in key order.
template <class Make> Result per_entry(const Value &input, Make make) {
  auto map = expect_map(input);
  if (!map)
    return std::unexpected(std::move(map).error());
  std::vector<Value> out;
  out.reserve((*map)->size());
  for (const MapEntry &entry : (*map)->entries())
    out.push_back(make(entry));
  return Value::from_array(std::move(out));
}

} // namespace

Result get(const Value &input, Kwargs kwargs, const VmState &) {
  auto map = expect_map(input);
  if (!map)
    return std::unexpected(std::move(map).error());
  auto key = required(get_str_kwarg(kwargs, "key"), "key");
  if (!key)
    return std::unexpected(std::move(key).error());
  // A key that is present wins even when a default is given. The lookup uses a string key, so '3'
  // does not find the integer key 3.
  if (const Value *found = (*map)->find(*key))
    return *found;
  // The default is looked at only after a miss; without one, a miss is an error.
  if (auto fallback = get_value_kwarg(kwargs, "default"))
    return std::move(*fallback);
  return std::unexpected(make_msg_error("Map does not have a key " + std::string(*key) +
                                        " and no default values were defined"));
}

Result values(const Value &input, Kwargs, const VmState &) {
  return per_entry(input, [](const MapEntry &entry) { return entry.value; });
}

Result keys(const Value &input, Kwargs, const VmState &) {
  return per_entry(input, [](const MapEntry &entry) { return key_to_value(entry.key); });
}

Result pairs(const Value &input, Kwargs, const VmState &) {
  return per_entry(input, [](const MapEntry &entry) {
    return Value::from_array({key_to_value(entry.key), entry.value});
  });
}

Result group_by(const Value &input, Kwargs kwargs, const VmState &) {
  auto items = expect_array(input);
  if (!items)
    return std::unexpected(std::move(items).error());
  // Returns before the attribute is required, so grouping an empty array works without one.
  if (items->empty())
    return Value::from_map(Map());
  auto attribute = required(get_str_kwarg(kwargs, "attribute"), "attribute");
  if (!attribute)
    return std::unexpected(std::move(attribute).error());
  // Groups in order of first appearance; the map puts them in key order.
  std::vector<std::pair<MapKey, std::vector<Value>>> groups;
  // Maps each key to its group's index. An index stays right when the vector of groups grows,
  // where a pointer to a group could dangle.
  Map positions;
  for (std::size_t i = 0; i < items->size(); ++i) {
    auto found = detail::attribute_of(*items, i, *attribute);
    if (!found)
      return std::unexpected(std::move(found).error());
    // Items whose attribute is none belong to no group. A missing attribute, by contrast, ends the
    // filter with an error.
    if ((*found)->is(ValueKind::None))
      continue;
    // Not every value can be a key: 1.5, for instance, fails here and ends the whole filter.
    auto key = value_to_key(**found);
    if (!key)
      return std::unexpected(std::move(key).error());
    if (const Value *position = positions.find(*key)) {
      groups[position->as_u64()].second.push_back((*items)[i]);
      continue;
    }
    // Must run before the group is added: the current size is the index the new group will get,
    // and the next line moves the key away. For years 2020, 2021, 2020 the indexes are 0, 1 and
    // again 0.
    positions.insert(*key, Value::from_u64(groups.size()));
    groups.emplace_back(std::move(*key), std::vector<Value>{(*items)[i]});
  }
  Map result(groups.size());
  // Keys and groups are moved out, so the vector of groups must not be used after this loop.
  for (auto &[key, group] : groups)
    result.insert(std::move(key), Value::from_array(std::move(group)));
  return Value::from_map(std::move(result));
}

// reverse, split, length.

namespace {

std::string reversed_text(std::string_view text) {
  // Holds the byte offset where each character starts, plus the end of the text. For "héllo" that
  // is 0, 1, 3, 4, 5, 6.
  const std::vector<std::size_t> chars = string_chars(text);
  std::string out;
  out.reserve(text.size());
  // Walks the characters backwards, copying each one's bytes in their own order so that the two
  // bytes of é stay intact. The end offset must be present even for empty text, or the size minus
  // one would wrap.
  for (std::size_t i = chars.size() - 1; i-- > 0;)
    out.append(text.substr(chars[i], chars[i + 1] - chars[i]));
  return out;
}

// Pieces between non-overlapping occurrences of `pattern`; an empty pattern
// matches before every character and at the end.
std::vector<Value> split_text(std::string_view text, std::string_view pattern) {
  std::vector<Value> pieces;
  // Needs its own loop: searching for an empty pattern matches at the start position without
  // moving on, so the general loop below would never end. Text "ab" gives "", "a", "b", "".
  if (pattern.empty()) {
    pieces.push_back(Value::from_string(""));
    for (std::size_t pos = 0; pos < text.size();) {
      const std::size_t length = utf8::decode(text, pos).length;
      pieces.push_back(Value::from_string(text.substr(pos, length)));
      pos += length;
    }
    pieces.push_back(Value::from_string(""));
    return pieces;
  }
  std::size_t start = 0;
  // The search resumes behind the whole match, so matches cannot overlap.
  for (std::size_t found; (found = text.find(pattern, start)) != std::string_view::npos;
       start = found + pattern.size())
    pieces.push_back(Value::from_string(text.substr(start, found - start)));
  // The rest is added even when empty: ',a,' gives "", "a", "", and empty text gives one empty
  // piece.
  pieces.push_back(Value::from_string(text.substr(start)));
  return pieces;
}

} // namespace

Result reverse(const Value &input, Kwargs, const VmState &) {
  switch (input.kind()) {
  case ValueKind::String:
    // No string kind is passed on, so a safe string loses its mark and its reversed text is
    // escaped again in an autoescaped template.
    return Value::from_string(reversed_text(input.as_string()));
  case ValueKind::Array: {
    const auto items = input.as_array();
    return Value::from_array(std::vector<Value>(items.rbegin(), items.rend()));
  }
  case ValueKind::Bytes: {
    // Bytes come back as an array of numbers, not as bytes.
    std::vector<Value> numbers;
    const auto bytes = input.as_bytes();
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte)
      numbers.push_back(Value::from_u64(*byte));
    return Value::from_array(std::move(numbers));
  }
  default:
    return std::unexpected(
        make_msg_error("Value of type " + std::string(kind_name(input)) + " cannot be reversed"));
  }
}

// The pieces are plain strings, whatever mark the input had.
Result split(const Value &input, Kwargs kwargs, const VmState &) {
  auto text = expect_str(input);
  if (!text)
    return std::unexpected(std::move(text).error());
  auto pattern = required(get_str_kwarg(kwargs, "pat"), "pat");
  if (!pattern)
    return std::unexpected(std::move(pattern).error());
  return Value::from_array(split_text(*text, *pattern));
}

Result length(const Value &input, Kwargs, const VmState &) {
  switch (input.kind()) {
  case ValueKind::String:
    // Counts characters, not bytes: "héllo" is 5 although é takes two bytes.
    return Value::from_u64(text::count_chars(input.as_string()));
  case ValueKind::Array:
    return Value::from_u64(input.as_array().size());
  case ValueKind::Bytes:
    return Value::from_u64(input.as_bytes().size());
  case ValueKind::Map:
    return Value::from_u64(input.as_map().size());
  default:
    return std::unexpected(
        make_msg_error("Value of type " + std::string(kind_name(input)) + " has no length"));
  }
}

} // namespace vexa::filters
