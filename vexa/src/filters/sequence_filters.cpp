// reverse, split, length.
#include "lib/utf8/utf8.h"
#include "vexa/include/value/map.h"
#include "vexa/src/filters/collection_filters.h"
#include "vexa/src/text/utf8.h"
#include "vexa/src/vm/indexing.h"

#include <algorithm>

namespace vexa::filters {
namespace {

std::string reversed_text(std::string_view text) {
  // The loop relies on a list of character starts closed by the end of the text. That makes size()
  // - 1 the number of characters; a list without the closing entry would lose the last character,
  // and an empty one would wrap around.
  const std::vector<std::size_t> chars = string_chars(text);
  std::string out;
  out.reserve(text.size());
  // The test runs before the decrement, so the body sees the last character first and index 0
  // last, and the unsigned counter is never used below zero.
  for (std::size_t i = chars.size() - 1; i-- > 0;)
    out.append(text.substr(chars[i], chars[i + 1] - chars[i]));
  return out;
}

// Pieces between non-overlapping occurrences of `pattern`; an empty pattern
// matches before every character and at the end.
std::vector<Value> split_text(std::string_view text, std::string_view pattern) {
  std::vector<Value> pieces;
  // Handled apart because find would match the empty pattern at the same place forever. "ab" gives
  // "", "a", "b", "", and an empty text gives two empty pieces.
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
  // Neighbouring matches leave an empty piece between them: "a,,b" split at "," gives "a", "",
  // "b".
  for (std::size_t found; (found = text.find(pattern, start)) != std::string_view::npos;
       start = found + pattern.size())
    pieces.push_back(Value::from_string(text.substr(start, found - start)));
  // Pushed in all cases: a text without a match comes back as one piece, and a text ending in the
  // pattern gets an empty last piece.
  pieces.push_back(Value::from_string(text.substr(start)));
  return pieces;
}

} // namespace

Result reverse(const Value &input, Kwargs, const VmState &) {
  switch (input.kind()) {
  case ValueKind::String:
    return Value::from_string(reversed_text(input.as_string()));
  case ValueKind::Array: {
    const auto items = input.as_array();
    return Value::from_array(std::vector<Value>(items.rbegin(), items.rend()));
  }
  // Bytes do not stay bytes: the result is an array of u64 numbers, so the bytes 1, 2 become [2,
  // 1].
  case ValueKind::Bytes: {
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

// The input is checked before `pat`, so a non-string input is reported even when `pat` is missing
// too.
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
    // Counts characters, where the Bytes case below counts single bytes.
    return Value::from_u64(text::count_chars(input.as_string()));
  case ValueKind::Array:
    return Value::from_u64(input.as_array().size());
  case ValueKind::Bytes:
    return Value::from_u64(input.as_bytes().size());
  case ValueKind::Map:
    return Value::from_u64(input.as_map().size());
  // Numbers, bools, none and undefined end here as errors; they are not given a length of zero.
  default:
    return std::unexpected(
        make_msg_error("Value of type " + std::string(kind_name(input)) + " has no length"));
  }
}

} // namespace vexa::filters
