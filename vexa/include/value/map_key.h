// Keys of maps: bools, integers of the four widths and strings.
#pragma once

#include "vexa/include/errors/error.h"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace vexa {

class Value;

namespace value::detail {
struct SharedString;
}

/// The pair of keys a map hashes with.
struct HashKeys {
  std::uint64_t k0;
  std::uint64_t k1;
};

/// A map key. Integer keys of different widths that denote the same number are
/// the same key. A string key holds a short text in the key itself and a
/// longer one in a shared buffer; a borrowed string key views text owned
/// elsewhere and serves lookups only.
class MapKey {
public:
  enum class Kind : std::uint8_t {
    Bool,
    U64,
    I64,
    U128,
    I128,
    // The string kinds come last (see is_string).
    String,
    InlineString,
    BorrowedString
  };
  static constexpr std::size_t inline_capacity = 16;

  static MapKey from_bool(bool b);
  static MapKey from_u64(std::uint64_t n);
  static MapKey from_i64(std::int64_t n);
  static MapKey from_u128(unsigned __int128 n);
  static MapKey from_i128(__int128 n);
  /// A string key holding a copy of `text`: in the key when it fits
  /// `inline_capacity`, else in a new shared buffer.
  static MapKey from_string(std::string_view text);
  /// A key that views `text`; it must not outlive the text and is never stored.
  static MapKey borrowed(std::string_view text);

  MapKey(const MapKey &other) noexcept;
  MapKey(MapKey &&other) noexcept;
  MapKey &operator=(const MapKey &other) noexcept;
  MapKey &operator=(MapKey &&other) noexcept;
  ~MapKey();

  Kind kind() const { return kind_; }
  bool is_string() const { return kind_ >= Kind::String; }
  bool is_integer() const { return !is_string() && kind_ != Kind::Bool; }

  // Accessors: each requires the matching kind.
  bool as_bool() const;
  std::uint64_t as_u64() const;
  std::int64_t as_i64() const;
  unsigned __int128 as_u128() const;
  __int128 as_i128() const;
  /// The text of a string key (stored or borrowed).
  std::string_view text() const;

private:
  friend std::expected<MapKey, Error> value_to_key(const Value &value);
  MapKey() = default;
  void release();

  Kind kind_ = Kind::Bool;
  std::uint8_t inline_size_ = 0;
  union {
    bool boolean;
    std::uint64_t words[2];
    value::detail::SharedString *shared;
    struct {
      const char *data;
      std::size_t size;
    } view;
    char inline_text[inline_capacity];
  } u_{};
};

/// The key of a bool, integer or string value; a string key drops the safe
/// mark, and shares the buffer of a string too long to hold inline. Other kinds fail with the Msg
/// error "Not a valid key type".
std::expected<MapKey, Error> value_to_key(const Value &value);

/// The value of a key: the same bool or integer kind, or a normal string.
Value key_to_value(const MapKey &key);

/// Same bool, same bytes, or the same number across integer widths.
bool keys_equal(const MapKey &a, const MapKey &b);

/// The order keys are printed and iterated in: bools, then integers by value,
/// then strings by bytes. Returns -1, 0 or 1.
int compare_keys(const MapKey &a, const MapKey &b);

/// The hash of the key under a map's keys; equal keys hash alike. It only
/// spreads entries over a map's index and decides no visible order, so it is
/// built for speed: a few multiply-and-fold rounds, eight bytes at a time.
std::uint64_t hash_key(const HashKeys &keys, const MapKey &key);

/// The key as text: a string unchanged, an integer in decimal, true or false.
std::string key_display(const MapKey &key);

} // namespace vexa
