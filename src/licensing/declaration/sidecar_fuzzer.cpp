// Reads arbitrary text as a licensing sidecar and checks its licence
// expressions: every input must end in a record or a declaration failure.
#include "src/licensing/declaration/sidecars.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace zarvo::licensing;
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  const SidecarValues values = parse_sidecar(text);
  for (const auto *list : {&values.copyrights, &values.licenses, &values.comments}) {
    for (const DeclaredValue &value : *list) {
      if (value.offset + value.length > text.size() ||
          text.substr(value.offset, value.length) != value.text) {
        __builtin_trap();
      }
    }
  }
  const std::set<std::string, std::less<>> available{"MIT", "Apache-2.0", "LicenseRef-x"};
  (void)parse_license_expression(available, values.copyrights, values.licenses, values.comments);
  return 0;
}
