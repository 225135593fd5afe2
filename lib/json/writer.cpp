/*
 * Appends compact JSON to a string that the caller owns. Each value first passes through
 * before_value, which uses the innermost open level on the stack to decide whether a comma is due;
 * opening a container pushes a level and closing it pops one. Misplaced calls and unwritable data
 * do not throw: the first message is kept in error_, and finish reports it. to_string drives a
 * Writer over a whole Value, which recurses once per nested array or object.
 */
#include "lib/json/writer.h"

#include "lib/utf8/utf8.h"

#include <array>
#include <charconv>
#include <cmath>

namespace json {
namespace {

// Bytes that need no attention: printable ASCII other than " and \.
constexpr std::array<bool, 256> plain_bytes = [] {
  // Starts all false, so control characters and every byte from 0x80 up leave the fast path in
  // append_quoted.
  std::array<bool, 256> table{};
  for (unsigned c = 0x20; c < 0x80; ++c)
    table[c] = c != '"' && c != '\\';
  return table;
}();

void append_escape(std::string &out, unsigned char c) {
  switch (c) {
  case '"':
    out += "\\\"";
    return;
  case '\\':
    out += "\\\\";
    return;
  case '\b':
    out += "\\b";
    return;
  case '\t':
    out += "\\t";
    return;
  case '\n':
    out += "\\n";
    return;
  case '\f':
    out += "\\f";
    return;
  case '\r':
    out += "\\r";
    return;
  default:
    break;
  }
  static constexpr char hex[] = "0123456789abcdef";
  out += "\\u00";
  out += hex[c >> 4];
  out += hex[c & 0xF];
}

} // namespace

bool append_quoted(std::string &out, std::string_view text) {
  bool valid = true;
  auto *const begin = reinterpret_cast<const unsigned char *>(text.data());
  auto *p = begin;
  auto *end = p + text.size();
  out += '"';
  while (p < end) {
    // Plain bytes are copied as one run, and the slower checks see only the byte that ended it.
    const unsigned char *run = p;
    while (p < end && plain_bytes[*p])
      ++p;
    out.append(reinterpret_cast<const char *>(run), static_cast<std::size_t>(p - run));
    // The run may have reached the end of the text, where *p must not be read.
    if (p == end)
      break;
    if (*p < 0x80) {
      append_escape(out, *p++);
      continue;
    }
    const utf8::Decoded d = utf8::decode(text, static_cast<std::size_t>(p - begin));
    if (!d.valid) {
      // Each byte outside a well-formed sequence gets a U+FFFD of its own.
      out += "\xEF\xBF\xBD";
      valid = false;
      // Steps over one byte, not d.length, so the next byte is decoded afresh: ED A0 80 gives
      // three replacements.
      ++p;
      continue;
    }
    out.append(reinterpret_cast<const char *>(p), d.length);
    p += d.length;
  }
  out += '"';
  return valid;
}

bool append_double(std::string &out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return false;
  }
  char buffer[32];
  // Without a format argument, to_chars gives the shortest text that reads back as the same
  // double. That is at most 24 characters, as in -2.2250738585072014e-308, so the buffer cannot be
  // too small.
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
  // An exponent already marks the number as a double, so 1e+22 stays as it is, while 2 becomes
  // 2.0.
  if (std::string_view(buffer, static_cast<std::size_t>(end - buffer)).find_first_of(".e") ==
      std::string_view::npos)
    out += ".0";
  return true;
}

void Writer::fault(const char *message) {
  // Keeps the first message, because later faults are often only its consequences.
  if (error_.empty())
    error_ = message;
}

// Puts the comma before a value and checks that a value may stand here.
void Writer::before_value() {
  if (stack_.empty()) {
    if (wrote_top_level_)
      fault("only one top-level value can be written");
    wrote_top_level_ = true;
    return;
  }
  Level &level = stack_.back();
  // In an object, key() has already written the comma, so only the slot is checked here. In an
  // array, the comma is written here for every element but the first.
  if (level.object) {
    if (level.slot != Slot::after_key)
      fault("an object member needs a key before its value");
  } else if (level.slot == Slot::next) {
    out_ += ',';
  }
  // Set before the value itself is written, so when a nested container closes, its parent already
  // expects a comma.
  level.slot = Slot::next;
}

void Writer::open(bool object, char bracket) {
  // Must run before the push, while the parent's level is still on top of the stack.
  before_value();
  out_ += bracket;
  stack_.push_back(Level{object, Slot::first});
}

bool Writer::close(bool object, char bracket) {
  // A refused close changes neither the output nor the stack. A key still waiting for its value
  // also blocks the close.
  if (stack_.empty() || stack_.back().object != object || stack_.back().slot == Slot::after_key)
    return false;
  out_ += bracket;
  stack_.pop_back();
  return true;
}

Writer &Writer::begin_object() {
  open(true, '{');
  return *this;
}

Writer &Writer::begin_array() {
  open(false, '[');
  return *this;
}

Writer &Writer::end_object() {
  if (!close(true, '}'))
    fault("end_object does not close an object");
  return *this;
}

Writer &Writer::end_array() {
  if (!close(false, ']'))
    fault("end_array does not close an array");
  return *this;
}

Writer &Writer::key(std::string_view name) {
  if (stack_.empty() || !stack_.back().object || stack_.back().slot == Slot::after_key) {
    fault("a key can only stand in an object, before a value");
    return *this;
  }
  if (stack_.back().slot == Slot::next)
    out_ += ',';
  // An invalid key is still written, with replacements, so the colon and the value that follow
  // have a key to belong to.
  if (!append_quoted(out_, name))
    fault("a key is not valid UTF-8");
  out_ += ':';
  stack_.back().slot = Slot::after_key;
  return *this;
}

Writer &Writer::null() {
  before_value();
  out_ += "null";
  return *this;
}

Writer &Writer::boolean(bool value) {
  before_value();
  out_ += value ? "true" : "false";
  return *this;
}

Writer &Writer::integer(std::int64_t value) {
  before_value();
  // The longest 64-bit integers, signed or unsigned, take 20 characters, so to_chars cannot run
  // out of room.
  char buffer[24];
  out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
  return *this;
}

Writer &Writer::unsigned_integer(std::uint64_t value) {
  before_value();
  char buffer[24];
  out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
  return *this;
}

Writer &Writer::floating(double value) {
  before_value();
  if (!append_double(out_, value))
    fault("a number is not finite");
  return *this;
}

Writer &Writer::string(std::string_view text) {
  before_value();
  if (!append_quoted(out_, text))
    fault("a string is not valid UTF-8");
  return *this;
}

Writer &Writer::value(const Value &value) {
  switch (value.type()) {
  case Type::null:
    return null();
  case Type::boolean:
    return boolean(value.as_boolean());
  case Type::string:
    return string(value.as_string());
  case Type::number:
    switch (value.number_class()) {
    case NumberClass::u64:
      return unsigned_integer(value.as_u64());
    case NumberClass::i64:
      return integer(value.as_i64());
    case NumberClass::f64:
      return floating(value.as_f64());
    }
    return *this;
  case Type::array:
    begin_array();
    for (const Value &element : value.as_array())
      this->value(element);
    return end_array();
  case Type::object:
    begin_object();
    // key() leaves the slot at after_key, which is what before_value looks for when the chained
    // call writes the member's value.
    for (const Member &member : value.as_object())
      key(member.key).value(member.value);
    return end_object();
  }
  return *this;
}

std::expected<void, WriteError> Writer::finish() const {
  // Comes first because a refused close also leaves a container open, and the fault explains more
  // than the open container does.
  if (!error_.empty())
    return std::unexpected(WriteError{error_});
  if (!stack_.empty())
    return std::unexpected(WriteError{"an array or object was left open"});
  if (!wrote_top_level_)
    return std::unexpected(WriteError{"nothing was written"});
  return {};
}

std::expected<std::string, WriteError> to_string(const Value &value) {
  std::string out;
  Writer writer(out);
  writer.value(value);
  // A single value always closes what it opens; only faults remain.
  if (!writer.ok())
    return std::unexpected(WriteError{writer.error_message()});
  return out;
}

} // namespace json
