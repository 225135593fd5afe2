#include "lib/commonmark/detail/stop_bytes.h"

#include "lib/ascii/find_any.h"

namespace commonmark::detail {
namespace {

constexpr std::array<bool, 256> stop_table(bool strikethrough, bool math) {
  std::array<bool, 256> stop{};
  for (unsigned char c : std::string_view("\n\\`*_[]!<&\0", 11))
    stop[c] = true;
  stop['~'] = strikethrough;
  stop['$'] = math;
  return stop;
}

constexpr std::array<bool, 256> stop_tables[] = {stop_table(false, false), stop_table(true, false),
                                                 stop_table(false, true), stop_table(true, true)};

} // namespace

StopBytes::StopBytes(const Options &options)
    : table_(&stop_tables[(options.strikethrough ? 1 : 0) + (options.math ? 2 : 0)]) {}

// The search looks for the bytes that stop it under any options, then
// passes over a '~' or '$' whose extension is off.
std::size_t StopBytes::find(std::string_view text, std::size_t from) const {
  for (;; ++from) {
    from = ascii::find_any<'\n', '\0', '\\', '`', '*', '_', '~', '[', ']', '!', '<', '&', '$'>(
        text, from);
    if (from == text.size() || contains(text[from]))
      return from;
  }
}

} // namespace commonmark::detail
