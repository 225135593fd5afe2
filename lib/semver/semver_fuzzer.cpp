// Feeds arbitrary text to both parsers and checks that whatever they accept
// writes out in a form that reads back to the same value and that matching
// never misbehaves.
#include "lib/semver/requirement.h"
#include "lib/semver/version.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  const auto version = semver::parse_version(text);
  if (version && semver::parse_version(semver::to_string(*version)) != version) {
    std::abort();
  }
  const auto requirement = semver::parse_requirement(text);
  if (requirement && semver::parse_requirement(semver::to_string(*requirement)) != requirement) {
    std::abort();
  }
  if (requirement && version) {
    (void)semver::matches(*requirement, *version);
  }
  // Split the input so that requirements meet versions other than themselves.
  const std::size_t cut = text.find(';');
  if (cut != std::string_view::npos) {
    const auto left = semver::parse_requirement(text.substr(0, cut));
    const auto right = semver::parse_version(text.substr(cut + 1));
    if (left && right) {
      (void)semver::matches(*left, *right);
    }
  }
  return 0;
}
