// Writing compact JSON: no white space anywhere, members in the order given.
// Strings escape the quotation mark, the backslash and the characters below
// U+0020 (as \b \t \n \f \r, else \u00XX in lower-case hexadecimal); every
// other character, the solidus and U+007F included, is written as is.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json/value.h"

namespace json {

struct WriteError {
  std::string message;

  friend bool operator==(const WriteError &, const WriteError &) = default;
};

// Appends `text` as a JSON string literal. Bytes that are not valid UTF-8 are
// written as U+FFFD; the result tells whether the text was valid.
bool append_quoted(std::string &out, std::string_view text);

// Appends a double in the shortest form that reads back as the same double,
// with ".0" added when that form would read as an integer (so 2 is "2.0" and
// -0 is "-0.0"). Only finite values; the result is false (and "null" is
// written) for NaN and the infinities.
bool append_double(std::string &out, double value);

// A streaming writer that puts commas and colons in place. Inside an object,
// each value follows a key(). A fault (a non-finite number, a string that is
// not UTF-8, a misplaced call) is remembered and reported by finish(); the
// output stays well-formed JSON.
class Writer {
public:
  explicit Writer(std::string &out) : out_(out) {}

  Writer &begin_object();
  Writer &end_object();
  Writer &begin_array();
  Writer &end_array();
  Writer &key(std::string_view name);

  Writer &null();
  Writer &boolean(bool value);
  Writer &integer(std::int64_t value);
  Writer &unsigned_integer(std::uint64_t value);
  Writer &floating(double value);
  Writer &string(std::string_view text);
  Writer &value(const Value &value);

  // True while no fault has happened.
  bool ok() const { return error_.empty(); }
  // The first fault, or an empty text.
  const std::string &error_message() const { return error_; }
  // Checks that every container was closed and no fault happened.
  std::expected<void, WriteError> finish() const;

private:
  // Where an open container stands: before its first item, after an item,
  // or (in an object) after a key.
  enum class Slot : std::uint8_t { first, next, after_key };
  struct Level {
    bool object;
    Slot slot;
  };
  void before_value();
  void open(bool object, char bracket);
  bool close(bool object, char bracket);
  void fault(const char *message);

  std::string &out_;
  std::vector<Level> stack_; // one level per open container
  bool wrote_top_level_ = false;
  std::string error_;
};

// The whole value as compact JSON.
std::expected<std::string, WriteError> to_string(const Value &value);

} // namespace json
