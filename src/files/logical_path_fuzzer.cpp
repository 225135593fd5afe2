// Logical paths of arbitrary bytes: the makers must agree with the rule,
// the spelling must keep its invariants, and nothing may crash.
#include "src/diagnostics/path_display.h"
#include "src/files/logical_path.h"
#include "src/files/relative_path.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  const std::filesystem::path path(bytes);
  const auto logical = zarvo::files::make_logical_path(path);
  if (logical.has_value() != zarvo::files::is_portable_relative_path(path)) {
    __builtin_trap();
  }
  if (logical) {
    const std::string &s = logical->spelling();
    if (s.empty() || s.front() == '/' || s.back() == '/' || s.find("//") != std::string::npos ||
        s.find('\\') != std::string::npos ||
        s != zarvo::files::portable_path_string(path.native())) {
      __builtin_trap();
    }
    (void)zarvo::files::debug_form(*logical, (size & 1) != 0);
  }
  (void)zarvo::files::path_relative_to_root(std::filesystem::path(bytes.substr(0, size / 2)), path);
  (void)zarvo::diagnostics::display_path(path);
  return 0;
}
