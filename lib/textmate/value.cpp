/*
 * Decodes the bundle's binary values into a tree and looks up members in it. decode_value puts a
 * reader over the bytes and calls read, which takes one tag byte, then the payload that tag calls
 * for, and calls itself for the items of arrays and objects. The reader's position is the only
 * state shared between those calls. The first error ends the decoding and is passed up unchanged.
 */
#include "lib/textmate/value.h"

#include "lib/textmate/detail/byte_reader.h"

#include <cstring>

namespace textmate {
namespace {

// Tags of the encoding; scripts/gen-textmate-bundle writes the same.
enum Tag : std::uint8_t { Null, False, True, Int, Float, String, ArrayTag, ObjectTag };

// Bounds the recursion of read, so nested input can't exhaust the call stack. The outermost value
// has depth 0.
constexpr int kMaxDepth = 512;

std::expected<Value, std::string> read(detail::ByteReader &in, int depth) {
  if (depth > kMaxDepth)
    return std::unexpected("nesting too deep");
  auto tag = in.byte();
  if (!tag)
    return std::unexpected("truncated value");
  switch (*tag) {
  case Null:
    return Value();
  case False:
    return Value(false);
  case True:
    return Value(true);
  case Int: {
    auto z = in.varint();
    if (!z)
      return std::unexpected("truncated integer");
    // The low bit carries the sign, so small negative numbers stay short: 6 gives 3, and 5 gives
    // magnitude 2 and then -2 - 1 = -3.
    auto magnitude = static_cast<std::int64_t>(*z >> 1);
    return Value((*z & 1) ? -magnitude - 1 : magnitude);
  }
  case Float: {
    auto raw = in.take(8);
    if (!raw)
      return std::unexpected("truncated number");
    double d;
    // Copying the bytes avoids an unaligned read; they are taken in the machine's own byte order.
    std::memcpy(&d, raw->data(), 8);
    return Value(d);
  }
  case String: {
    auto s = in.string();
    if (!s)
      return std::unexpected("truncated string");
    return Value(std::string(*s));
  }
  case ArrayTag: {
    auto n = in.varint();
    if (!n)
      return std::unexpected("truncated array");
    // No space is reserved from the count, which is only a claim until the items have been read. A
    // count that is too large ends in an error at the first missing item.
    Value::Array items;
    for (std::uint64_t i = 0; i < *n; ++i) {
      auto item = read(in, depth + 1);
      if (!item)
        return item;
      items.push_back(std::move(*item));
    }
    return Value(std::move(items));
  }
  case ObjectTag: {
    auto n = in.varint();
    if (!n)
      return std::unexpected("truncated object");
    Value::Object members;
    for (std::uint64_t i = 0; i < *n; ++i) {
      auto key = in.string();
      if (!key)
        return std::unexpected("truncated key");
      auto item = read(in, depth + 1);
      if (!item)
        return item;
      // Repeated keys are all kept, in order; find settles which one counts.
      members.emplace_back(std::string(*key), std::move(*item));
    }
    return Value(std::move(members));
  }
  default:
    return std::unexpected("unknown value tag " + std::to_string(*tag));
  }
}

} // namespace

const Value *Value::find(std::string_view key) const {
  if (auto *object = as_object()) {
    for (auto &[k, v] : *object) {
      if (k == key)
        return &v;
    }
  }
  return nullptr;
}

const std::string *Value::find_string(std::string_view key) const {
  auto *v = find(key);
  return v ? v->as_string() : nullptr;
}

std::expected<Value, std::string> decode_value(std::string_view bytes) {
  detail::ByteReader in(bytes);
  auto v = read(in, 0);
  // Checked only after success, so an earlier error isn't replaced by this one.
  if (v && !in.at_end())
    return std::unexpected("trailing bytes after value");
  return v;
}

} // namespace textmate
