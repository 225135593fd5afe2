// The TOML 1.1 parser: one pass over the bytes, building the tree as it
// goes. Every method that can fail returns false after recording the first error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib/toml/detail/storage.h"
#include "lib/toml/detail/tree_builder.h"
#include "lib/toml/parse.h"

namespace toml::detail {

// Tables and arrays nest at most this deep, however they are written, so that
// hostile input cannot exhaust the stack of the parser or of a reader that
// walks the tree.
inline constexpr std::uint32_t max_depth = 128;

class Parser {
public:
  Parser(std::string_view text, Storage &storage);

  bool run();
  Error take_error() { return std::move(error_); }

private:
  struct KeySegment {
    std::string_view text;
    Span span;
  };

  // Cursor. peek() is -1 past the end, else the byte as 0 to 255.
  int peek(std::uint32_t ahead = 0) const {
    return pos_ + ahead < end_ ? static_cast<unsigned char>(text_[pos_ + ahead]) : -1;
  }
  bool at_end() const { return pos_ >= end_; }
  bool fail(std::string message, Span span);
  bool fail_at(std::string message, std::uint32_t start, std::uint32_t length = 1) {
    return fail(std::move(message), Span{start, start + length});
  }

  // Document structure.
  bool parse_expression();
  void skip_whitespace();
  bool skip_comment();
  bool skip_trivia(); // white space, line breaks and comments
  bool end_of_line(const char *after);
  bool parse_key();
  bool parse_simple_key();
  bool parse_key_value(std::uint32_t table, bool in_inline);
  bool parse_table_header();
  bool open_table(std::uint32_t parent, Span span);
  bool open_array_element(std::uint32_t parent, Span span);
  bool open_header_parent(std::uint32_t &table, std::size_t segments);
  std::string describe_key(std::size_t segments) const;
  Span key_span(std::size_t segments) const;

  // Strings. Each leaves the text in `string_`.
  bool parse_string(char quote, bool multi_line);
  bool parse_escape(const char *&p);
  bool check_utf8(const char *p);
  std::string_view keep_buffer();

  // Values. Each returns the new node in `value_`.
  bool parse_value();
  bool parse_string_value();
  bool parse_array();
  bool parse_inline_table();
  bool parse_keyword(std::string_view word);
  bool enter_nesting(std::uint32_t start);
  bool check_depth(std::uint32_t depth, Span at);

  // Numbers and date-times.
  bool parse_number_or_date_time();
  bool parse_integer(std::string_view token, std::uint32_t start);
  bool parse_float(std::string_view token, std::uint32_t start);
  bool parse_date_time(std::string_view token, std::uint32_t start);
  bool make_integer(unsigned __int128 magnitude, bool negative, Span span);

  std::string_view text_;
  std::uint32_t pos_ = 0;
  std::uint32_t end_ = 0;
  Storage &storage_;
  TreeBuilder tree_;
  std::uint32_t current_table_ = 0;
  std::uint32_t depth_ = 0; // of the innermost table or array being read
  std::uint32_t value_ = no_index;
  std::string_view string_;
  std::vector<KeySegment> key_;
  std::vector<std::uint32_t> pending_elements_;
  std::string buffer_;
  Error error_;
  bool failed_ = false;
};

} // namespace toml::detail
