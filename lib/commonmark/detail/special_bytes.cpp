#include "lib/commonmark/detail/special_bytes.h"

#include "lib/commonmark/detail/find_any.h"

namespace commonmark::detail {
namespace {

constexpr std::array<bool, 256> special_table(bool strikethrough, bool math) {
  std::array<bool, 256> special{};
  for (unsigned char c : std::string_view("\n\\`*_[]!<&\0", 11))
    special[c] = true;
  special['~'] = strikethrough;
  special['$'] = math;
  return special;
}

constexpr std::array<bool, 256> special_tables[] = {
    special_table(false, false), special_table(true, false), special_table(false, true),
    special_table(true, true)};

} // namespace

SpecialBytes::SpecialBytes(const Options &options)
    : table_(&special_tables[(options.strikethrough ? 1 : 0) + (options.math ? 2 : 0)]) {}

// The search looks for the bytes that are special under any options, then
// passes over a '~' or '$' whose extension is off.
std::size_t SpecialBytes::find(std::string_view text, std::size_t from) const {
  for (;; ++from) {
    from = find_any<'\n', '\0', '\\', '`', '*', '_', '~', '[', ']', '!', '<', '&', '$'>(text, from);
    if (from == text.size() || contains(text[from]))
      return from;
  }
}

} // namespace commonmark::detail
