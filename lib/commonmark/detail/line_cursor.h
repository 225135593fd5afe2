// The position of the block parser within one source line, in bytes and in
// columns (tabs stop every four columns and may be consumed partly).
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace commonmark::detail {

class LineCursor {
public:
  /// Starts on the line [start, end) of `source` whose line ending runs to `eol`.
  void reset(std::string_view source, std::size_t start, std::size_t end, std::size_t eol);

  /// The byte at `pos` of the line, or -1 past its end.
  int peek(std::size_t pos) const {
    return pos < line_.size() ? static_cast<unsigned char>(line_[pos]) : -1;
  }
  std::string_view line() const { return line_; }
  std::string_view rest() const { return line_.substr(std::min(offset_, line_.size())); }
  std::size_t length() const { return line_.size(); }
  std::size_t line_start() const { return start_; }
  std::size_t eol() const { return eol_; }

  std::size_t offset() const { return offset_; }
  std::size_t column() const { return column_; }
  bool partially_consumed_tab() const { return partially_consumed_tab_; }
  std::size_t next_nonspace() const { return next_nonspace_; }
  std::size_t indent() const { return next_nonspace_column_ - column_; }
  bool indented() const { return indent() >= 4; }
  /// Nothing but spaces and tabs from the offset to the line's end.
  bool blank() const { return next_nonspace_ >= line_.size(); }

  /// Looks ahead from the offset for the first byte that is no space or tab.
  void find_next_nonspace();
  /// Moves by `count` bytes, or by `count` columns when `columns` is set.
  void advance(std::size_t count, bool columns);
  void advance_to_next_nonspace();
  /// Restores a position saved from offset(), column().
  void restore(std::size_t offset, std::size_t column);

  /// How many times `c` repeats from `pos`.
  std::size_t run_length(std::size_t pos, char c) const;
  /// Whether only spaces and tabs follow `pos`.
  bool only_blank_from(std::size_t pos) const;

private:
  void advance_bytes(std::size_t count);

  std::string_view line_;
  std::size_t start_ = 0;
  std::size_t eol_ = 0;
  std::size_t offset_ = 0;
  std::size_t column_ = 0;
  std::size_t next_nonspace_ = 0;
  std::size_t next_nonspace_column_ = 0;
  bool partially_consumed_tab_ = false;
};

} // namespace commonmark::detail
