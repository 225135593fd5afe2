/*
 * Counts characters and locates the first UTF-8 failure, on top of the shared decoder.
 * `find_utf8_failure` produces the position that `describe_utf8_failure` puts into words.
 */
#include "vexa/src/text/utf8.h"

#include "lib/utf8/utf8.h"

namespace vexa::text {

std::size_t count_chars(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count)
    pos += utf8::decode(text, pos).length;
  return count;
}

std::optional<Utf8Failure> find_utf8_failure(std::string_view bytes) {
  const std::size_t pos = utf8::valid_prefix_length(bytes);
  if (pos == bytes.size())
    return std::nullopt;
  // Decoding again at the failure tells its kind: "ab\xFF" gives index 2 and length 1, while
  // "ab\xE2\x82" is cut off and gives no length.
  const utf8::Decoded step = utf8::decode(bytes, pos);
  if (step.truncated)
    return Utf8Failure{pos, std::nullopt};
  return Utf8Failure{pos, step.length};
}

std::string describe_utf8_failure(const Utf8Failure &failure) {
  const std::string index = std::to_string(failure.valid_up_to);
  if (!failure.error_length)
    return "incomplete utf-8 byte sequence from index " + index;
  return "invalid utf-8 sequence of " + std::to_string(*failure.error_length) +
         " bytes from index " + index;
}

} // namespace vexa::text
