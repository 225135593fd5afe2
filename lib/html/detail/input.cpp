/*
 * Rebuilds input with carriage returns or invalid UTF-8 in one left-to-right pass; any other input
 * is reported as usable without a copy.
 */
#include "lib/html/detail/input.h"

#include "lib/html/detail/machine.h"
#include "lib/utf8/utf8.h"

namespace html::detail {
namespace {

bool is_clean(std::string_view input) {
  return input.find('\r') == std::string_view::npos && utf8::is_valid(input);
}

} // namespace

std::optional<std::string> preprocess_input(std::string_view input) {
  if (is_clean(input)) {
    return std::nullopt;
  }
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size();) {
    if (input[i] == '\r') {
      out += '\n';
      // CR LF is stepped over as a pair, so that it yields one LF, not two.
      i += i + 1 < input.size() && input[i + 1] == '\n' ? 2 : 1;
      continue;
    }
    const utf8::Decoded d = utf8::decode(input, i);
    out += d.valid ? input.substr(i, d.length) : replacement_character;
    i += d.length;
  }
  return out;
}

} // namespace html::detail
