// Feeds arbitrary text to the origin parser and checks that an accepted
// origin's serialization parses back to the same scheme, host and port.
#include "lib/url/origin.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  const auto origin = url::parse_origin(text);
  if (!origin) {
    return 0;
  }
  const std::string serialized = url::serialize(*origin);
  const auto again = url::parse_origin(serialized);
  if (!again || again->scheme != origin->scheme || again->host != origin->host ||
      again->port != origin->port || url::serialize(*again) != serialized) {
    std::abort();
  }
  return 0;
}
