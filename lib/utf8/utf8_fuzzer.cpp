// Decoding step by step (forwards and backwards), the validity check and the
// lossy conversion must agree with one another on any bytes.
#include "lib/utf8/utf8.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  std::string rebuilt;
  bool valid = true;
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::Decoded d = utf8::decode(text, pos);
    if (d.length == 0 || pos + d.length > text.size() || (d.truncated && d.valid))
      std::abort();
    if (d.valid && utf8::encode(d.scalar) != text.substr(pos, d.length))
      std::abort();
    // Backwards, a well-formed character is the same step as forwards.
    if (const utf8::Decoded back = utf8::decode_before(text, pos + d.length);
        d.valid && (!back.valid || back.scalar != d.scalar || back.length != d.length))
      std::abort();
    if (!d.valid && valid && utf8::valid_prefix_length(text) != pos)
      std::abort();
    valid = valid && d.valid;
    utf8::append(rebuilt, d.scalar);
    pos += d.length;
  }
  const std::string lossy = utf8::to_lossy(text);
  if (valid != utf8::is_valid(text) || lossy != rebuilt || !utf8::is_valid(lossy))
    std::abort();
  return 0;
}
