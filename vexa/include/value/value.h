// The engine's dynamic value: every datum a template sees or produces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

class Map;

namespace value::detail {
struct SharedString;
}

/// The kinds in declaration order; no operation orders kinds by it.
enum class ValueKind : std::uint8_t {
  Undefined,
  None,
  Bool,
  U64,
  I64,
  F64,
  U128,
  I128,
  String,
  Array,
  Map,
  Bytes,
};

/// Safe text is written without escaping even under autoescape.
enum class StringKind : std::uint8_t { Normal, Safe };

/// A value of 24 bytes: a kind tag, then either a scalar, an inline string of
/// up to 21 bytes, or a reference-counted immutable payload (long strings,
/// arrays, maps, bytes and 128-bit integers). Copying never allocates: it
/// copies an inline string or adds a reference. Payloads are never changed
/// once shared; `take_array` and `take_map` hand out their contents, copying
/// only when someone else still holds them.
class alignas(8) Value {
public:
  static constexpr std::size_t inline_capacity = 21;

  /// The undefined value.
  Value() noexcept : kind_(ValueKind::Undefined), string_kind_(StringKind::Normal), size_(0) {}
  Value(const Value &other) noexcept;
  Value(Value &&other) noexcept;
  Value &operator=(const Value &other) noexcept;
  Value &operator=(Value &&other) noexcept;
  ~Value();

  static Value none();
  static Value from_bool(bool b);
  static Value from_u64(std::uint64_t n);
  static Value from_i64(std::int64_t n);
  static Value from_f64(double x);
  static Value from_u128(unsigned __int128 n);
  static Value from_i128(__int128 n);
  /// A string: inline when at most 21 bytes, else in a new shared buffer.
  static Value from_string(std::string_view text, StringKind kind = StringKind::Normal);
  /// A string that views `text` instead of copying it, for a large text the
  /// program already holds: `owner` keeps `text` alive and unchanged for as
  /// long as the value or any copy of it lives. A text that fits inline is
  /// copied, as by from_string.
  static Value from_shared_text(std::string_view text, const std::shared_ptr<const void> &owner,
                                StringKind kind = StringKind::Normal);
  static Value from_array(std::vector<Value> items);
  /// A map value; the map is put in key order first (see `Map::sort`).
  static Value from_map(Map map);
  static Value from_bytes(std::vector<std::uint8_t> bytes);

  ValueKind kind() const noexcept { return kind_; }
  bool is(ValueKind kind) const noexcept { return kind_ == kind; }

  // Accessors: each requires the matching kind.
  bool as_bool() const;
  std::uint64_t as_u64() const;
  std::int64_t as_i64() const;
  double as_f64() const;
  unsigned __int128 as_u128() const;
  __int128 as_i128() const;
  std::string_view as_string() const;
  StringKind string_kind() const { return string_kind_; }
  /// Changes the mark of a string; the text, inline or shared, stays as it is.
  void set_string_kind(StringKind kind) { string_kind_ = kind; }
  std::span<const Value> as_array() const;
  const Map &as_map() const;
  std::span<const std::uint8_t> as_bytes() const;

  /// True for a string stored inside the value itself.
  bool is_inline_string() const { return kind_ == ValueKind::String && size_ != shared_marker; }
  /// The buffer of a string not stored inline, for map keys that share it;
  /// null for any other value.
  value::detail::SharedString *shared_text() const;
  /// True when the payload has other holders (always false for plain kinds).
  bool is_shared() const;

  /// The elements of an array, taken without copying when this value holds the
  /// only reference; nothing for other kinds. Leaves this value undefined.
  std::optional<std::vector<Value>> take_array() &&;
  /// The same for a map.
  std::optional<Map> take_map() &&;

  /// The elements of an array for changing in place, copied first when the
  /// payload has other holders. Requires an array.
  std::vector<Value> &make_list_unique();

  /// Appends the text form (empty for undefined and none; strings unquoted;
  /// arrays and maps bracketed with quoted strings; maps in key order). A
  /// value nested to any depth prints: the walk keeps its place on the heap.
  void format(std::string &out) const;

private:
  static constexpr std::uint8_t shared_marker = 0xFF;
  static constexpr std::size_t payload_offset = 8;

  bool has_payload_block() const;
  void retain_payload() const;
  void release_payload();
  /// Frees an array or map block whose last reference is gone, with every
  /// block inside it that it was the last holder of, without recursing.
  static void free_containers(ValueKind kind, void *block);
  void *payload_pointer() const;
  void set_payload_pointer(const void *pointer);
  template <class T> T load_scalar() const;
  template <class T> void store_scalar(T value);

  ValueKind kind_;
  StringKind string_kind_;
  std::uint8_t size_; // inline string length, or shared_marker
  char inline_[inline_capacity];
};

static_assert(sizeof(Value) == 24, "Value is a tag plus 21 inline bytes or a pointer");

/// The kind names that fill the type slots of messages ("u64", "map/struct", ...).
std::string_view kind_name(ValueKind kind);
inline std::string_view kind_name(const Value &value) {
  return kind_name(value.kind());
}

/// Truthiness of conditions: undefined, none, false, numeric zero (0.0 and
/// -0.0; NaN is true) and empty strings, arrays, maps and bytes are false.
bool is_truthy(const Value &value);

/// The text form of a value as a new string.
std::string display_value(const Value &value);

/// Debug form for listings and logs: like the text form, but strings are
/// quoted and undefined and none are named.
std::string debug_value(const Value &value);

// The names under which the rest of the engine builds values.
inline Value clone_value(const Value &value) {
  return value;
}
inline Value make_string_value(const std::string &text) {
  return Value::from_string(text);
}
inline Value make_string_value_from_str(std::string_view text) {
  return Value::from_string(text);
}
inline Value make_safe_string_value(std::string_view text) {
  return Value::from_string(text, StringKind::Safe);
}

} // namespace vexa
