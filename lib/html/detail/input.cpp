#include "lib/html/detail/input.h"

#include "lib/html/detail/machine.h"
#include "lib/html/detail/utf8.h"

namespace html::detail {
namespace {

bool is_clean(std::string_view input) {
  for (std::size_t i = 0; i < input.size();) {
    if (input[i] == '\r') {
      return false;
    }
    Utf8Sequence seq = read_utf8_sequence(input, i);
    if (!seq.valid) {
      return false;
    }
    i += seq.length;
  }
  return true;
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
      i += i + 1 < input.size() && input[i + 1] == '\n' ? 2 : 1;
      continue;
    }
    Utf8Sequence seq = read_utf8_sequence(input, i);
    out += seq.valid ? input.substr(i, seq.length) : replacement_character;
    i += seq.length;
  }
  return out;
}

} // namespace html::detail
