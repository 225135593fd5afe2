/*
 * Builds map keys from bools, integers and strings, and gives them equality, order, a hash and a
 * text. A string key keeps short text in itself, holds a counted reference to a shared block, or
 * merely points at the caller's text; only the counted form needs work on copy and release.
 * Integers of all four widths go through integer_of before they are compared or hashed, and
 * strings through text(). keys_equal, compare_keys and hash_key have to stay in agreement: equal
 * keys must compare as 0 and share a hash, or a map lookup would miss them.
 */
#include "vexa/include/value/map_key.h"

#include "vexa/include/value/value.h"
#include "vexa/src/value/detail/integer.h"
#include "vexa/src/value/detail/shared.h"

#include <cassert>
#include <charconv>
#include <cstring>

namespace vexa {
namespace {

// For integer keys only: the default branch reads the key as I128, so a bool or a string would
// fail the assertion in as_i128.
value::detail::Integer integer_of(const MapKey &key) {
  switch (key.kind()) {
  case MapKey::Kind::U64:
    return value::detail::Integer::from_unsigned(key.as_u64());
  case MapKey::Kind::I64:
    return value::detail::Integer::from_signed(key.as_i64());
  case MapKey::Kind::U128:
    return value::detail::Integer::from_unsigned(key.as_u128());
  default:
    return value::detail::Integer::from_signed(key.as_i128());
  }
}

unsigned __int128 wide_of(const std::uint64_t (&words)[2]) {
  return (static_cast<unsigned __int128>(words[1]) << 64) | words[0];
}

// Ranks for the printing order: bools, then integers, then strings.
int rank(const MapKey &key) {
  return key.is_string() ? 2 : key.is_integer() ? 1 : 0;
}

// The hash's mixing step: the 128-bit product folded to 64 bits, which
// carries every input bit into the low bits the index masks with.
std::uint64_t fold(std::uint64_t a, std::uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

constexpr std::uint64_t odd_constants[] = {0xa0761d6478bd642fULL, 0xe7037ed1a0b428dbULL,
                                           0x8ebc6af09c88c6e3ULL, 0x589965cc75374cc3ULL};

std::uint64_t load8(const char *p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Widened to 64 bits so that hash_text can shift the first half up by 32.
std::uint64_t load4(const char *p) {
  std::uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Whole words, then the last (possibly overlapping) bytes; the length is
// mixed in first, so overlapping reads never make two texts agree.
std::uint64_t hash_text(const HashKeys &keys, std::string_view text) {
  const char *p = text.data();
  std::size_t n = text.size();
  std::uint64_t h = fold(keys.k0 ^ n, keys.k1 ^ odd_constants[0]);
  if (n > 8) {
    // Stops with 1 to 8 bytes left, so that the final read can end exactly at the end of the text:
    // 20 bytes are read from offsets 0, 8 and 12.
    for (; n > 8; p += 8, n -= 8)
      h = fold(h ^ load8(p), odd_constants[1]);
    h = fold(h ^ load8(p + n - 8), odd_constants[2]);
  } else if (n >= 4) {
    // Two reads cover 4 to 8 bytes: for a length of 5 they take bytes 0 to 3 and 1 to 4.
    h = fold(h ^ (load4(p) << 32 | load4(p + n - 4)), odd_constants[2]);
  } else if (n > 0) {
    // The mask undoes the sign extension where char is signed.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(p[i] & 0xFF); };
    // The first, middle and last byte cover every length left here: a single byte is read three
    // times, and two bytes give offsets 0, 1 and 1.
    h = fold(h ^ (byte(0) << 16 | byte(n / 2) << 8 | byte(n - 1)), odd_constants[2]);
  }
  return fold(h, odd_constants[3]);
}

} // namespace

MapKey MapKey::from_bool(bool b) {
  MapKey key;
  key.kind_ = Kind::Bool;
  key.u_.boolean = b;
  return key;
}

MapKey MapKey::from_u64(std::uint64_t n) {
  MapKey key;
  key.kind_ = Kind::U64;
  key.u_.words[0] = n;
  return key;
}

MapKey MapKey::from_i64(std::int64_t n) {
  MapKey key;
  key.kind_ = Kind::I64;
  key.u_.words[0] = static_cast<std::uint64_t>(n);
  return key;
}

MapKey MapKey::from_u128(unsigned __int128 n) {
  MapKey key;
  key.kind_ = Kind::U128;
  key.u_.words[0] = static_cast<std::uint64_t>(n);
  key.u_.words[1] = static_cast<std::uint64_t>(n >> 64);
  return key;
}

MapKey MapKey::from_i128(__int128 n) {
  // The conversion to unsigned keeps the bit pattern, and as_i128 converts it back.
  MapKey key = from_u128(static_cast<unsigned __int128>(n));
  key.kind_ = Kind::I128;
  return key;
}

MapKey MapKey::from_string(std::string_view text) {
  MapKey key;
  if (text.size() <= inline_capacity) {
    key.kind_ = Kind::InlineString;
    key.inline_size_ = static_cast<std::uint8_t>(text.size());
    // An empty view may hold a null pointer, which memcpy must not be given.
    if (!text.empty())
      std::memcpy(key.u_.inline_text, text.data(), text.size());
    return key;
  }
  key.kind_ = Kind::String;
  key.u_.shared = value::detail::make_shared_string(text);
  return key;
}

// Copies no text, so the text must outlive the key and every copy of it. Map::find uses such a key
// for the length of one lookup.
MapKey MapKey::borrowed(std::string_view text) {
  MapKey key;
  key.kind_ = Kind::BorrowedString;
  key.u_.view.data = text.data();
  key.u_.view.size = text.size();
  return key;
}

MapKey::MapKey(const MapKey &other) noexcept
    : kind_(other.kind_), inline_size_(other.inline_size_), u_(other.u_) {
  if (kind_ == Kind::String)
    value::detail::retain(u_.shared);
}

MapKey::MapKey(MapKey &&other) noexcept
    : kind_(other.kind_), inline_size_(other.inline_size_), u_(other.u_) {
  // Leaves the source with nothing to release, so the reference changes hands without a change of
  // count.
  other.kind_ = Kind::Bool;
}

MapKey &MapKey::operator=(const MapKey &other) noexcept {
  // The temporary holds its own reference before the old one is released, so self-assignment
  // works.
  return *this = MapKey(other);
}

MapKey &MapKey::operator=(MapKey &&other) noexcept {
  if (this != &other) {
    release();
    kind_ = other.kind_;
    inline_size_ = other.inline_size_;
    u_ = other.u_;
    other.kind_ = Kind::Bool;
  }
  return *this;
}

MapKey::~MapKey() {
  release();
}

void MapKey::release() {
  if (kind_ == Kind::String)
    value::detail::release_shared_string(u_.shared);
  kind_ = Kind::Bool;
}

bool MapKey::as_bool() const {
  assert(kind_ == Kind::Bool);
  return u_.boolean;
}

std::uint64_t MapKey::as_u64() const {
  assert(kind_ == Kind::U64);
  return u_.words[0];
}

std::int64_t MapKey::as_i64() const {
  assert(kind_ == Kind::I64);
  return static_cast<std::int64_t>(u_.words[0]);
}

unsigned __int128 MapKey::as_u128() const {
  assert(kind_ == Kind::U128);
  return wide_of(u_.words);
}

__int128 MapKey::as_i128() const {
  assert(kind_ == Kind::I128);
  return static_cast<__int128>(wide_of(u_.words));
}

// For an inline key the view points into the key object itself and ends with it; for a shared key
// it needs the block to be still held.
std::string_view MapKey::text() const {
  assert(is_string());
  switch (kind_) {
  case Kind::InlineString:
    return {u_.inline_text, inline_size_};
  case Kind::String:
    return u_.shared->text();
  default:
    return {u_.view.data, u_.view.size};
  }
}

std::expected<MapKey, Error> value_to_key(const Value &value) {
  switch (value.kind()) {
  case ValueKind::Bool:
    return MapKey::from_bool(value.as_bool());
  case ValueKind::U64:
    return MapKey::from_u64(value.as_u64());
  case ValueKind::I64:
    return MapKey::from_i64(value.as_i64());
  case ValueKind::U128:
    return MapKey::from_u128(value.as_u128());
  case ValueKind::I128:
    return MapKey::from_i128(value.as_i128());
  case ValueKind::String:
    // Takes another reference to the value's text block instead of copying it, whatever the length
    // of the text. Equality therefore goes by text, not by the kind of string key.
    if (value::detail::SharedString *shared = value.shared_text()) {
      MapKey key;
      key.kind_ = MapKey::Kind::String;
      key.u_.shared = shared;
      value::detail::retain(shared);
      return key;
    }
    return MapKey::from_string(value.as_string());
  default:
    return std::unexpected(make_msg_error("Not a valid key type"));
  }
}

Value key_to_value(const MapKey &key) {
  switch (key.kind()) {
  case MapKey::Kind::Bool:
    return Value::from_bool(key.as_bool());
  case MapKey::Kind::U64:
    return Value::from_u64(key.as_u64());
  case MapKey::Kind::I64:
    return Value::from_i64(key.as_i64());
  case MapKey::Kind::U128:
    return Value::from_u128(key.as_u128());
  case MapKey::Kind::I128:
    return Value::from_i128(key.as_i128());
  default:
    return Value::from_string(key.text());
  }
}

// A bool equals only a bool, so true and 1 are different keys, while 1 as U64 and 1 as I64 are the
// same key.
bool keys_equal(const MapKey &a, const MapKey &b) {
  if (a.is_string() || b.is_string())
    return a.is_string() && b.is_string() && a.text() == b.text();
  if (a.kind() == MapKey::Kind::Bool || b.kind() == MapKey::Kind::Bool)
    return a.kind() == b.kind() && a.as_bool() == b.as_bool();
  return integer_of(a) == integer_of(b);
}

// Strings are ordered by their bytes, so "k10" comes before "k2"; false comes before true, and
// integers go by value across widths.
int compare_keys(const MapKey &a, const MapKey &b) {
  if (a.is_string() && b.is_string()) {
    const int c = a.text().compare(b.text());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  const int ra = rank(a);
  const int rb = rank(b);
  if (ra != rb)
    return ra < rb ? -1 : 1;
  if (ra == 0)
    return a.as_bool() == b.as_bool() ? 0 : (a.as_bool() ? 1 : -1);
  return value::detail::compare_integers(integer_of(a), integer_of(b));
}

std::uint64_t hash_key(const HashKeys &keys, const MapKey &key) {
  if (key.is_string())
    return hash_text(keys, key.text());
  if (key.kind() == MapKey::Kind::Bool)
    return fold(keys.k0 ^ (key.as_bool() ? 1 : 2), keys.k1 ^ odd_constants[0]);
  // Through the common integer form, so that every width of a number agrees.
  const value::detail::Integer n = integer_of(key);
  const unsigned __int128 bits = n.bits();
  const std::uint64_t low = static_cast<std::uint64_t>(bits);
  const std::uint64_t high = static_cast<std::uint64_t>(bits >> 64) ^ (n.negative ? 1 : 0);
  const std::uint64_t h = fold(keys.k0 ^ low, keys.k1 ^ odd_constants[1]);
  return fold(h ^ high, odd_constants[2]);
}

// Integers borrow the printing of values, through key_to_value and display_value. Strings come
// back without quotes.
std::string key_display(const MapKey &key) {
  if (key.is_string())
    return std::string(key.text());
  if (key.kind() == MapKey::Kind::Bool)
    return key.as_bool() ? "true" : "false";
  return display_value(key_to_value(key));
}

} // namespace vexa
