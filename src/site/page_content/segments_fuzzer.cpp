// Feeds arbitrary text to the segment reader: any text must give nothing, an
// object or a failure whose span lies inside the text.
#include "src/site/page_content/segments.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  auto read = zarvo::site::page_content::read_segments(text);
  if (read && !*read) {
    const auto span = read->error().span;
    if (span.offset + span.length > text.size()) {
      std::abort();
    }
  }
  if (read && *read && !(*read)->is_object()) {
    std::abort();
  }
  return 0;
}
