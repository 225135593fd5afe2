/*
 * Keeps a byte offset and a column side by side, since a tab is one byte but up to four columns.
 * reset() puts both at zero, and find_next_nonspace() looks ahead without moving. advance() and
 * restore() move without refreshing that look-ahead, so find_next_nonspace() has to run again
 * before indent(), blank() or advance_to_next_nonspace() is relied on.
 */
#include "lib/commonmark/detail/line_cursor.h"

namespace commonmark::detail {

void LineCursor::reset(std::string_view source, std::size_t start, std::size_t end,
                       std::size_t eol) {
  line_ = source.substr(start, end - start);
  start_ = start;
  eol_ = eol;
  offset_ = column_ = next_nonspace_ = next_nonspace_column_ = 0;
  partially_consumed_tab_ = false;
}

void LineCursor::find_next_nonspace() {
  std::size_t i = offset_;
  std::size_t cols = column_;
  while (i < line_.size()) {
    if (line_[i] == ' ') {
      ++cols;
    } else if (line_[i] == '\t') {
      // A tab at column 5 adds 4 - 1 = 3 and ends at column 8.
      cols += 4 - cols % 4;
    } else {
      break;
    }
    ++i;
  }
  next_nonspace_ = i;
  next_nonspace_column_ = cols;
}

void LineCursor::advance(std::size_t count, bool columns) {
  if (!columns) {
    advance_bytes(count);
    return;
  }
  while (count > 0 && offset_ < line_.size()) {
    if (line_[offset_] == '\t') {
      std::size_t to_tab = 4 - column_ % 4;
      // Asked for 1 column at a tab in column 0, to_tab is 4: the column becomes 1 but the offset
      // stays on the tab, and later calls can take the other 3.
      partially_consumed_tab_ = to_tab > count;
      std::size_t step = to_tab < count ? to_tab : count;
      column_ += step;
      offset_ += partially_consumed_tab_ ? 0 : 1;
      count -= step;
    } else {
      partially_consumed_tab_ = false;
      ++offset_;
      ++column_;
      --count;
    }
  }
}

// Bytes are often the rest of the line; only tabs need a look of their own.
void LineCursor::advance_bytes(std::size_t count) {
  // Limiting count to the bytes left keeps offset_ within the line and the sum from overflowing.
  std::string_view line = line_.substr(0, offset_ + std::min(count, line_.size() - offset_));
  if (offset_ < line.size())
    partially_consumed_tab_ = false;
  while (offset_ < line.size()) {
    std::size_t tab = std::min(line.find('\t', offset_), line.size());
    column_ += tab - offset_;
    offset_ = tab;
    if (offset_ < line.size()) {
      // If the tab was partly consumed before, column_ is already inside it, so only its remaining
      // columns are added.
      column_ += 4 - column_ % 4;
      ++offset_;
    }
  }
}

void LineCursor::advance_to_next_nonspace() {
  offset_ = next_nonspace_;
  column_ = next_nonspace_column_;
  partially_consumed_tab_ = false;
}

void LineCursor::restore(std::size_t offset, std::size_t column) {
  offset_ = offset;
  column_ = column;
  partially_consumed_tab_ = false;
}

std::size_t LineCursor::run_length(std::size_t pos, char c) const {
  std::size_t n = 0;
  while (pos + n < line_.size() && line_[pos + n] == c)
    ++n;
  return n;
}

bool LineCursor::only_blank_from(std::size_t pos) const {
  for (; pos < line_.size(); ++pos)
    if (line_[pos] != ' ' && line_[pos] != '\t')
      return false;
  return true;
}

} // namespace commonmark::detail
