/*
 * Decodes packed nodes into public values and looks up table keys. Integers and date-times are
 * reassembled from their payload and flag bits, while `find` searches the sorted entry numbers
 * that the tree builder laid out.
 */
#include "lib/toml/document.h"

#include <algorithm>

namespace toml {

Integer Value::as_integer() const {
  const detail::Node &n = node();
  Integer result;
  result.magnitude =
      (static_cast<unsigned __int128>(n.payload.magnitude.high) << 64) | n.payload.magnitude.low;
  result.negative = (n.flags & 1) != 0;
  return result;
}

DateTime Value::as_date_time() const {
  const detail::PackedDateTime &p = node().payload.date_time;
  DateTime result;
  // `parts` is a bit set: 1 for a date, 2 for a time, 4 for written seconds, 8 for an offset. A
  // value of 2 yields only a time, with `has_seconds` false.
  if (p.parts & 1)
    result.date = Date{p.year, p.month, p.day};
  if (p.parts & 2)
    result.time =
        Time{p.hour, p.minute, p.second, (p.parts & 4) != 0, p.nanosecond, p.fraction_digits};
  if (p.parts & 8)
    result.offset_minutes = p.offset_minutes;
  return result;
}

std::optional<Member> Table::find(std::string_view key) const {
  const detail::Range range = node().payload.range;
  auto first = storage_->sorted.begin() + range.first;
  auto last = first + range.count;
  auto it = std::lower_bound(first, last, key, [this](std::uint32_t entry, std::string_view k) {
    return storage_->entries[entry].key_text() < k;
  });
  // `lower_bound` gives the first key not less than `key`, which may be a different key or the
  // end, so both are ruled out.
  if (it == last || storage_->entries[*it].key_text() != key)
    return std::nullopt;
  return member(*it);
}

std::optional<Value> Table::get(std::string_view key) const {
  if (auto found = find(key))
    return found->value;
  return std::nullopt;
}

} // namespace toml
