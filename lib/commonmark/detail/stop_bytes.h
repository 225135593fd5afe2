// The bytes at which inline parsing stops to look: every other byte is plain
// text, and skipping it is most of the work on prose.
#pragma once

#include "lib/commonmark/options.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace commonmark::detail {

class StopBytes {
public:
  /// The bytes that may start an inline construct: line feed, NUL, '\\',
  /// '`', '*', '_', '[', ']', '!', '<' and '&', with '~' under strikethrough
  /// and '$' under math.
  explicit StopBytes(const Options &options);

  bool contains(char c) const { return (*table_)[static_cast<unsigned char>(c)]; }
  /// The position of the first stop byte of `text` at or after `from`,
  /// or the size of `text` when there is none.
  std::size_t find(std::string_view text, std::size_t from) const;

private:
  const std::array<bool, 256> *table_;
};

} // namespace commonmark::detail
