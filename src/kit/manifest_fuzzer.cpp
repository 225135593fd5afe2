// Reads arbitrary text as a kit manifest and as a reference site's
// configuration: every input must end in a value or a reader error.
#include "src/kit/manifest.h"

#include "lib/toml/parse.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  if (auto document = toml::parse(text)) {
    (void)zarvo::kit::deserialize_kit_manifest(document->root());
  }
  (void)zarvo::kit::read_reference_kit_selection(text);
  return 0;
}
