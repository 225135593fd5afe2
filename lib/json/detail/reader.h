// The JSON reader's state machine: a recursive descent over the bytes that
// records the first fault and its byte position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/json/reader.h"
#include "lib/json/value.h"

namespace json::detail {

class Reader {
public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Reads the whole text into `out`; false on a fault (see error()).
  bool run(Value &out);
  ParseError error() const;

private:
  int peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
  void skip_white_space();
  bool fail(const char *message);
  bool fail_at(const char *message, std::size_t position);

  bool read_value(Value &out);
  bool read_literal(std::string_view word, Value value, Value &out);
  bool read_array(Value &out);
  bool read_object(Value &out);
  bool read_string(std::string &out);
  bool read_escape(std::string &out);
  bool read_hex4(std::uint32_t &out);
  bool read_number(Value &out);

  std::string_view text_;
  std::size_t pos_ = 0;
  unsigned depth_ = 0;
  const char *message_ = nullptr;
  std::size_t fault_ = 0; // byte offset of the fault
};

} // namespace json::detail
