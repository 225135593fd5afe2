/*
 * Stores a tagged value: scalars and short strings sit inside it, larger payloads in
 * reference-counted blocks that copies share. The kind, together with size_ for strings, decides
 * how the payload bytes are read, so construction, copying and destruction must keep tag and
 * payload in step. Dropping the last hold frees the block, and nested arrays and maps are freed in
 * a loop. The second half appends the text form of a value to a string, walking nested containers
 * with a stack on the heap.
 */
#include "vexa/include/value/value.h"

#include "lib/quoted_form/quoted_form.h"
#include "lib/utf8/utf8.h"
#include "vexa/include/value/map.h"
#include "vexa/src/value/detail/shared.h"
#include "vexa/src/value/detail/walk_stack.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

namespace vexa {
namespace value::detail {
namespace {

// Each block type derives from Shared, so holds are counted through the base without knowing the
// payload. The pointer is stored as void * and read back as Shared *, which relies on that base
// sitting at the start of the block.
struct SharedArray : Shared {
  std::vector<Value> items;
};
struct SharedMap : Shared {
  explicit SharedMap(Map m) : map(std::move(m)) {}
  Map map;
};
struct SharedBytes : Shared {
  std::vector<std::uint8_t> bytes;
};
// 128-bit integers live out of line so that every Value stays 24 bytes; the
// cell is shared like any payload, so copies do not allocate.
struct SharedWide : Shared {
  unsigned __int128 bits;
};

} // namespace
} // namespace value::detail

using value::detail::SharedArray;
using value::detail::SharedBytes;
using value::detail::SharedMap;
using value::detail::SharedString;
using value::detail::SharedWide;

namespace {

// The two kinds whose payload contains further Values, and so the ones that freeing and printing
// must put on an explicit stack.
bool holds_elements(const Value &value) {
  return value.is(ValueKind::Array) || value.is(ValueKind::Map);
}

} // namespace

// The payload bytes hold a pointer, a scalar or text depending on the kind. Copying with memcpy
// makes no demand on their alignment or declared type.
void *Value::payload_pointer() const {
  void *pointer;
  std::memcpy(&pointer, reinterpret_cast<const char *>(this) + payload_offset, sizeof pointer);
  return pointer;
}

void Value::set_payload_pointer(const void *pointer) {
  std::memcpy(reinterpret_cast<char *>(this) + payload_offset, &pointer, sizeof pointer);
}

// T must be the type that store_scalar wrote for the current kind; the accessors below pair them
// up.
template <class T> T Value::load_scalar() const {
  T value;
  std::memcpy(&value, reinterpret_cast<const char *>(this) + payload_offset, sizeof value);
  return value;
}

template <class T> void Value::store_scalar(T value) {
  std::memcpy(reinterpret_cast<char *>(this) + payload_offset, &value, sizeof value);
}

// Tells whether the payload bytes are a pointer to a counted block. For strings the kind is not
// enough: size_ is either the inline length or shared_marker.
bool Value::has_payload_block() const {
  switch (kind_) {
  case ValueKind::U128:
  case ValueKind::I128:
  case ValueKind::Array:
  case ValueKind::Map:
  case ValueKind::Bytes:
    return true;
  case ValueKind::String:
    return size_ == shared_marker;
  default:
    return false;
  }
}

void Value::retain_payload() const {
  if (has_payload_block())
    value::detail::retain(static_cast<value::detail::Shared *>(payload_pointer()));
}

// Gives up this Value's hold but leaves kind_ and the pointer bytes as they were. A caller must
// overwrite them afterwards or be ending the Value's life, or the same hold would be released
// twice.
void Value::release_payload() {
  if (!has_payload_block())
    return;
  void *pointer = payload_pointer();
  switch (kind_) {
  case ValueKind::String:
    value::detail::release_shared_string(static_cast<SharedString *>(pointer));
    return;
  case ValueKind::U128:
  case ValueKind::I128:
    // A true result means that this was the last holder, so the block is deleted through its real
    // type.
    if (value::detail::release(static_cast<SharedWide *>(pointer)))
      delete static_cast<SharedWide *>(pointer);
    return;
  case ValueKind::Array:
  case ValueKind::Map:
    if (value::detail::release(static_cast<value::detail::Shared *>(pointer)))
      free_containers(kind_, pointer);
    return;
  case ValueKind::Bytes:
    if (value::detail::release(static_cast<SharedBytes *>(pointer)))
      delete static_cast<SharedBytes *>(pointer);
    return;
  default:
    return;
  }
}

// Freeing a block frees its elements, and an element that was the last
// holder of an array or map frees that one in turn: left to the destructors,
// that chain recurses once per level and a deep enough value overflows the
// machine stack. So the elements that are containers are taken out of a
// block before it is freed, and the blocks they were the last holders of
// wait on a stack of their own; every block is then freed holding only
// elements without payloads of their kind.
void Value::free_containers(ValueKind kind, void *block) {
  // A block waiting here has no holders left; the kind is kept beside it because the bare pointer
  // does not tell an array from a map.
  struct Dropped {
    ValueKind kind;
    void *block;
  };
  value::detail::WalkStack<Dropped> dropped;
  const auto detach = [&](Value &element) {
    if (!holds_elements(element))
      return;
    void *inner = element.payload_pointer();
    // The element's hold is given up here in place of its destructor. A block that others still
    // hold is not queued and lives on.
    if (value::detail::release(static_cast<value::detail::Shared *>(inner)))
      dropped.push({element.kind_, inner});
    // Undefined has no payload, so the element's destructor will not release the inner block a
    // second time.
    element.kind_ = ValueKind::Undefined;
  };
  // For [[1], [2]] the outer block comes first: both inner blocks are pushed and the outer one is
  // deleted, then [2] is popped and freed, then [1].
  Dropped next{kind, block};
  for (;;) {
    if (next.kind == ValueKind::Array) {
      auto *array = static_cast<SharedArray *>(next.block);
      for (Value &element : array->items)
        detach(element);
      delete array;
    } else {
      auto *map = static_cast<SharedMap *>(next.block);
      for (MapEntry &entry : map->map.entries_)
        detach(entry.value);
      delete map;
    }
    if (dropped.empty())
      return;
    next = dropped.top();
    dropped.pop();
  }
}

Value::Value(const Value &other) noexcept {
  // Tag and payload are copied as raw bytes; a block then needs one more holder, while scalars and
  // inline strings are already complete.
  std::memcpy(static_cast<void *>(this), &other, sizeof(Value));
  retain_payload();
}

Value::Value(Value &&other) noexcept {
  std::memcpy(static_cast<void *>(this), &other, sizeof(Value));
  // The hold passes to this Value with the count unchanged, and the source's destructor finds
  // nothing to release.
  other.kind_ = ValueKind::Undefined;
}

// Both assignments read the source before releasing the old payload: the
// source may live inside that payload (an element of the array being replaced).
Value &Value::operator=(const Value &other) noexcept {
  // The temporary takes its own hold before the old payload is released. Self-assignment works for
  // the same reason: the count goes up before it comes down.
  return *this = Value(other);
}

Value &Value::operator=(Value &&other) noexcept {
  if (this != &other) {
    // A raw buffer rather than a Value, so no destructor runs on the saved bytes and the hold is
    // handed over exactly once.
    alignas(Value) unsigned char saved[sizeof(Value)];
    std::memcpy(saved, static_cast<const void *>(&other), sizeof(Value));
    // Must come before the release: if the source is an element of the block being freed, its
    // destructor then has nothing to give up.
    other.kind_ = ValueKind::Undefined;
    release_payload();
    std::memcpy(static_cast<void *>(this), saved, sizeof(Value));
  }
  return *this;
}

// Most values hold no payload: they are done without a call.
Value::~Value() {
  if (has_payload_block())
    release_payload();
}

Value Value::none() {
  Value v;
  v.kind_ = ValueKind::None;
  return v;
}

Value Value::from_bool(bool b) {
  Value v;
  v.kind_ = ValueKind::Bool;
  v.store_scalar(b);
  return v;
}

Value Value::from_u64(std::uint64_t n) {
  Value v;
  v.kind_ = ValueKind::U64;
  v.store_scalar(n);
  return v;
}

Value Value::from_i64(std::int64_t n) {
  Value v;
  v.kind_ = ValueKind::I64;
  v.store_scalar(n);
  return v;
}

Value Value::from_f64(double x) {
  Value v;
  v.kind_ = ValueKind::F64;
  v.store_scalar(x);
  return v;
}

Value Value::from_u128(unsigned __int128 n) {
  Value v;
  // The kind is set only after the allocation. If new throws, v is still Undefined and its
  // destructor does not touch the payload bytes.
  v.set_payload_pointer(new SharedWide{{}, n});
  v.kind_ = ValueKind::U128;
  return v;
}

Value Value::from_i128(__int128 n) {
  Value v;
  // The bits are kept as unsigned and cast back in as_i128, so -1 is stored as all ones and read
  // again as -1.
  v.set_payload_pointer(new SharedWide{{}, static_cast<unsigned __int128>(n)});
  v.kind_ = ValueKind::I128;
  return v;
}

Value Value::from_string(std::string_view text, StringKind kind) {
  Value v;
  v.string_kind_ = kind;
  if (text.size() <= inline_capacity) {
    v.size_ = static_cast<std::uint8_t>(text.size());
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!text.empty())
      std::memcpy(v.inline_, text.data(), text.size());
  } else {
    v.set_payload_pointer(value::detail::make_shared_string(text));
    v.size_ = shared_marker;
  }
  v.kind_ = ValueKind::String;
  return v;
}

Value Value::from_shared_text(std::string_view text, const std::shared_ptr<const void> &owner,
                              StringKind kind) {
  // Without an owner nothing would keep the viewed bytes alive, and a short text fits in the Value
  // itself, so both cases copy.
  if (text.size() <= inline_capacity || !owner)
    return from_string(text, kind);
  Value v;
  v.string_kind_ = kind;
  v.set_payload_pointer(value::detail::make_external_string(text, owner));
  v.size_ = shared_marker;
  v.kind_ = ValueKind::String;
  return v;
}

Value Value::from_array(std::vector<Value> items) {
  Value v;
  auto *block = new SharedArray{};
  block->items = std::move(items);
  v.set_payload_pointer(block);
  v.kind_ = ValueKind::Array;
  return v;
}

Value Value::from_map(Map map) {
  // Sorting happens here, before the block can gain other holders, so the order in which entries
  // were inserted does not show in the printed form.
  map.sort();
  Value v;
  v.set_payload_pointer(new SharedMap(std::move(map)));
  v.kind_ = ValueKind::Map;
  return v;
}

Value Value::from_bytes(std::vector<std::uint8_t> bytes) {
  Value v;
  auto *block = new SharedBytes{};
  block->bytes = std::move(bytes);
  v.set_payload_pointer(block);
  v.kind_ = ValueKind::Bytes;
  return v;
}

// This accessor and those below require the matching kind and check it by assert alone, so callers
// test the kind first.
bool Value::as_bool() const {
  assert(kind_ == ValueKind::Bool);
  return load_scalar<bool>();
}

std::uint64_t Value::as_u64() const {
  assert(kind_ == ValueKind::U64);
  return load_scalar<std::uint64_t>();
}

std::int64_t Value::as_i64() const {
  assert(kind_ == ValueKind::I64);
  return load_scalar<std::int64_t>();
}

double Value::as_f64() const {
  assert(kind_ == ValueKind::F64);
  return load_scalar<double>();
}

unsigned __int128 Value::as_u128() const {
  assert(kind_ == ValueKind::U128);
  return static_cast<const SharedWide *>(payload_pointer())->bits;
}

__int128 Value::as_i128() const {
  assert(kind_ == ValueKind::I128);
  return static_cast<__int128>(static_cast<const SharedWide *>(payload_pointer())->bits);
}

// An inline result points into this Value and ends when the Value is moved, assigned or destroyed.
// A shared result points to text that lasts as long as some holder of the block does.
std::string_view Value::as_string() const {
  assert(kind_ == ValueKind::String);
  if (size_ != shared_marker)
    return {inline_, size_};
  return static_cast<const SharedString *>(payload_pointer())->text();
}

std::span<const Value> Value::as_array() const {
  assert(kind_ == ValueKind::Array);
  return static_cast<const SharedArray *>(payload_pointer())->items;
}

const Map &Value::as_map() const {
  assert(kind_ == ValueKind::Map);
  return static_cast<const SharedMap *>(payload_pointer())->map;
}

std::span<const std::uint8_t> Value::as_bytes() const {
  assert(kind_ == ValueKind::Bytes);
  return static_cast<const SharedBytes *>(payload_pointer())->bytes;
}

// Lends the block without adding a hold; null for inline strings and for other kinds.
value::detail::SharedString *Value::shared_text() const {
  const bool shared = kind_ == ValueKind::String && size_ == shared_marker;
  return shared ? static_cast<SharedString *>(payload_pointer()) : nullptr;
}

// False for scalars and inline strings, which have no block to share.
bool Value::is_shared() const {
  return has_payload_block() &&
         !value::detail::is_unique(static_cast<value::detail::Shared *>(payload_pointer()));
}

std::optional<std::vector<Value>> Value::take_array() && {
  // A value of another kind is returned as nullopt and left unchanged, even though the call is
  // made on an rvalue.
  if (kind_ != ValueKind::Array)
    return std::nullopt;
  auto *block = static_cast<SharedArray *>(payload_pointer());
  // With other holders the vector is copied and its elements gain holds; a sole holder gives its
  // vector away. Either way this Value ends up Undefined.
  std::vector<Value> items = is_shared() ? block->items : std::move(block->items);
  *this = Value();
  return items;
}

std::optional<Map> Value::take_map() && {
  if (kind_ != ValueKind::Map)
    return std::nullopt;
  auto *block = static_cast<SharedMap *>(payload_pointer());
  Map map = is_shared() ? block->map : std::move(block->map);
  *this = Value();
  return map;
}

// Copy-on-write: gives a list that may be changed without other holders seeing it. Copying this
// Value later shares the block again, so a reference kept across such a copy would write into
// both.
std::vector<Value> &Value::make_list_unique() {
  assert(kind_ == ValueKind::Array);
  auto *block = static_cast<SharedArray *>(payload_pointer());
  if (value::detail::is_unique(block))
    return block->items;
  auto *copy = new SharedArray{};
  copy->items = block->items;
  // The copy is finished before the old hold goes. The kind is already Array, so only the pointer
  // has to change.
  release_payload();
  set_payload_pointer(copy);
  return copy->items;
}

bool is_truthy(const Value &value) {
  switch (value.kind()) {
  case ValueKind::Undefined:
  case ValueKind::None:
    return false;
  case ValueKind::Bool:
    return value.as_bool();
  case ValueKind::U64:
    return value.as_u64() != 0;
  case ValueKind::I64:
    return value.as_i64() != 0;
  case ValueKind::F64:
    // NaN is unequal to zero and so counts as true, while -0.0 equals zero and counts as false.
    return value.as_f64() != 0.0;
  case ValueKind::U128:
    return value.as_u128() != 0;
  case ValueKind::I128:
    return value.as_i128() != 0;
  case ValueKind::String:
    // Only the length matters: "0" and "false" are both true.
    return !value.as_string().empty();
  case ValueKind::Array:
    return !value.as_array().empty();
  case ValueKind::Map:
    return !value.as_map().empty();
  case ValueKind::Bytes:
    return !value.as_bytes().empty();
  }
  return false;
}

std::string_view kind_name(ValueKind kind) {
  switch (kind) {
  case ValueKind::Undefined:
    return "undefined";
  case ValueKind::None:
    return "none";
  case ValueKind::Bool:
    return "bool";
  case ValueKind::U64:
    return "u64";
  case ValueKind::I64:
    return "i64";
  case ValueKind::F64:
    return "f64";
  case ValueKind::U128:
    return "u128";
  case ValueKind::I128:
    return "i128";
  case ValueKind::String:
    return "string";
  case ValueKind::Array:
    return "array";
  case ValueKind::Map:
    return "map/struct";
  case ValueKind::Bytes:
    return "bytes";
  }
  return "undefined";
}

std::string display_value(const Value &value) {
  std::string out;
  value.format(out);
  return out;
}

// The text form of values (`Value::format`).

namespace {

template <class Int> void append_integer(std::string &out, Int n) {
  // Room enough for any 128-bit integer: at most 39 digits and a sign, so the conversion cannot
  // run out of space.
  char buffer[48];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
  out.append(buffer, result.ptr);
}

// Shortest round-trip digits, laid out positionally for magnitudes in
// [1e-4, 1e16) (and zero) with at least one digit after the point, otherwise
// as mantissa "e" exponent.
void append_float(std::string &out, double x) {
  // NaN and the infinities have no digits or exponent, so they must be handled before the text is
  // split at 'e'.
  if (std::isnan(x)) {
    out += "NaN";
    return;
  }
  if (std::isinf(x)) {
    out += x < 0 ? "-inf" : "inf";
    return;
  }
  char buffer[64];
  // 1234.5 comes out as 1.2345e+03, which the next steps split into the digits 12345 and the
  // exponent 3.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
  std::string_view text(buffer, result.ptr);
  // The sign is taken from the text rather than from a comparison with zero, so negative zero
  // prints as -0.0.
  if (text.front() == '-') {
    out.push_back('-');
    text.remove_prefix(1);
  }
  const std::size_t e_pos = text.find('e');
  std::string digits(text.substr(0, e_pos));
  if (digits.size() > 1)
    digits.erase(1, 1); // the point after the first digit
  int exponent = 0;
  std::string_view exponent_text = text.substr(e_pos + 1);
  // from_chars does not accept a leading plus sign.
  if (exponent_text.front() == '+')
    exponent_text.remove_prefix(1);
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

  const double magnitude = std::fabs(x);
  if (magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e16)) {
    // 0.00025 has digits 25 and exponent -4: "0.", then three zeros, then 25.
    if (exponent < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
      return;
    }
    const std::size_t integer_digits = static_cast<std::size_t>(exponent) + 1;
    // Too few digits to reach the point are filled up with zeros: 1500 has digits 15 and four
    // integer places, giving 1500.0. With 1234.5 the other branch cuts after 1234.
    if (digits.size() <= integer_digits) {
      out += digits;
      out.append(integer_digits - digits.size(), '0');
      out += ".0";
    } else {
      out += digits.substr(0, integer_digits);
      out += '.';
      out += digits.substr(integer_digits);
    }
    return;
  }
  out.push_back(digits.front());
  if (digits.size() > 1) {
    out.push_back('.');
    out.append(digits, 1);
  }
  out.push_back('e');
  // Written as a plain integer, the exponent loses its plus sign and leading zeros, so 2.5e+20
  // prints as 2.5e20 and 1e-07 as 1e-7.
  append_integer(out, exponent);
}

void append_key(std::string &out, const MapKey &key) {
  if (key.is_string())
    quoted_form::append(out, key.text());
  else
    out += key_display(key);
}

// An element or map value as a container writes it: strings quoted,
// everything else in its text form.
void append_element(std::string &out, const Value &value) {
  // append_container handles nested containers itself and never sends them here, so format does
  // not recurse with depth. debug_value may pass one, which starts a single walk.
  if (value.is(ValueKind::String))
    quoted_form::append(out, value.as_string());
  else
    value.format(out);
}

// An array or map with everything inside it: "[" elements "]", "{" key ": "
// value "}", the items separated by ", ". The container being printed is
// `at`; those it lies inside wait on the heap with the place to go on from,
// so that any depth prints.
void append_container(std::string &out, const Value &root) {
  struct Open {
    const Value *container;
    std::size_t next;
  };
  value::detail::WalkStack<Open> open;
  Open at{&root, 0};
  out.push_back(root.is(ValueKind::Map) ? '{' : '[');
  // Prints the items of `at` from its place on; false when it stopped at an
  // element that holds elements, which became `at`.
  const auto items = [&](std::size_t count, auto element_at) {
    for (std::size_t i = at.next; i < count; ++i) {
      // A container resumed after a nested element starts at an index above zero, so the comma
      // missing after that element is written here.
      if (i > 0)
        out += ", ";
      // For a map this call also writes the key and the colon, so it must follow the separator,
      // precede the value and happen once per item.
      const Value &element = element_at(i);
      if (holds_elements(element)) {
        // In [1, [2], 3] the walk stops at index 1 and saves index 2 for the outer array; after
        // "[2]" is closed it resumes there with ", 3".
        open.push({at.container, i + 1});
        at = {&element, 0};
        out.push_back(element.is(ValueKind::Map) ? '{' : '[');
        // The count and callback still belong to the outer container, so the loop has to end here
        // and let the code below fetch those of the new one.
        return false;
      }
      append_element(out, element);
    }
    return true;
  };
  for (;;) {
    bool done;
    if (at.container->is(ValueKind::Map)) {
      const std::span<const MapEntry> entries = at.container->as_map().entries();
      done = items(entries.size(), [&](std::size_t i) -> const Value & {
        append_key(out, entries[i].key);
        out += ": ";
        return entries[i].value;
      });
      if (done)
        out.push_back('}');
    } else {
      const std::span<const Value> elements = at.container->as_array();
      done = items(elements.size(), [&](std::size_t i) -> const Value & { return elements[i]; });
      if (done)
        out.push_back(']');
    }
    // If not done, `at` is already the nested container and the next round prints it. If done, its
    // bracket is closed and the enclosing one resumes; an empty stack means the root is closed.
    if (done) {
      if (open.empty())
        return;
      at = open.top();
      open.pop();
    }
  }
}

} // namespace

// Names undefined and none, which format leaves blank. This holds at the top level only: inside a
// container they still print as nothing.
std::string debug_value(const Value &value) {
  switch (value.kind()) {
  case ValueKind::Undefined:
    return "undefined";
  case ValueKind::None:
    return "none";
  default: {
    std::string out;
    append_element(out, value);
    return out;
  }
  }
}

// Appends to out and keeps what is already there. A string is written bare here, but quoted when
// it is an element of a container.
void Value::format(std::string &out) const {
  switch (kind_) {
  case ValueKind::Undefined:
  case ValueKind::None:
    return;
  case ValueKind::Bool:
    out += as_bool() ? "true" : "false";
    return;
  case ValueKind::U64:
    return append_integer(out, as_u64());
  case ValueKind::I64:
    return append_integer(out, as_i64());
  case ValueKind::U128:
    return append_integer(out, as_u128());
  case ValueKind::I128:
    return append_integer(out, as_i128());
  case ValueKind::F64:
    return append_float(out, as_f64());
  case ValueKind::String:
    out += as_string();
    return;
  case ValueKind::Array:
  case ValueKind::Map:
    return append_container(out, *this);
  case ValueKind::Bytes: {
    const auto bytes = as_bytes();
    // Bytes need not be valid UTF-8, so they go through a lossy conversion instead of being
    // appended raw.
    out += utf8::to_lossy(
        std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    return;
  }
  }
}

} // namespace vexa
