// The index of a bundle: what each grammar and theme is called, and where
// its encoded body lies. Read by the registry and by the build tool that
// repacks the vendored bundle, so both agree on the layout.
#pragma once

#include "lib/textmate/registry.h"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace textmate::detail {

// The bundle versions: in the first each body is stored as it is; in the
// second each body is a zstd frame of its own, so that one grammar unpacks
// without the rest.
inline constexpr std::uint8_t kPlainBodies = 1;
inline constexpr std::uint8_t kPackedBodies = 2;

struct BundleIndex {
  std::uint8_t version = kPlainBodies;
  struct Grammar {
    LanguageInfo info;
    std::string_view body; // within the bytes read
  };
  struct Theme {
    ThemeInfo info;
    std::string_view body;
  };
  std::vector<Grammar> grammars;
  std::vector<Theme> themes;
};

// Reads the index of `bytes`, whose views it keeps. A bundle that does not
// read gives what is wrong, such as "truncated theme index".
std::expected<BundleIndex, std::string> read_bundle_index(std::string_view bytes);

// Writes `index` in the bundle layout, with `bodies` (one per grammar, then
// one per theme) in place of the index's own.
std::string write_bundle(const BundleIndex &index, const std::vector<std::string> &bodies);

} // namespace textmate::detail
