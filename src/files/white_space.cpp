#include "src/files/white_space.h"

#include "lib/utf8/utf8.h"

#include <unicode/uchar.h>

namespace zarvo::files {
namespace {

// The length of the White_Space character at `pos`, or 0.
std::size_t space_at(std::string_view text, std::size_t pos) {
  const utf8::Decoded step = utf8::decode(text, pos);
  return step.valid && u_isUWhiteSpace(static_cast<UChar32>(step.scalar)) ? step.length : 0;
}

} // namespace

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t length = space_at(text, begin);
    if (length == 0) {
      break;
    }
    begin += length;
  }
  // The end of the last character that is not white space.
  std::size_t end = begin;
  for (std::size_t pos = begin; pos < text.size();) {
    const std::size_t length = space_at(text, pos);
    pos += length == 0 ? utf8::decode(text, pos).length : length;
    if (length == 0) {
      end = pos;
    }
  }
  return text.substr(begin, end - begin);
}

} // namespace zarvo::files
