// Parses arbitrary text as a media type; a serialized type must parse to
// itself again.
#include "src/config/renderer/media_type.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  const auto normalized = zarvo::config::normalize_media_type(text);
  if (normalized && zarvo::config::normalize_media_type(*normalized) != normalized) {
    std::abort();
  }
  return 0;
}
