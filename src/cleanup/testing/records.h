// Test support: the build records of a site, as a test sees them.
#pragma once

#include "src/cleanup/ended_builds.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace zarvo::cleanup::testing {

// The names in the site's folder of records, sorted; none when it is missing.
inline std::vector<std::string> records_in(const std::filesystem::path &site) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator(build_records_folder(site), error)) {
    names.push_back(entry.path().filename().native());
  }
  std::ranges::sort(names);
  return names;
}

} // namespace zarvo::cleanup::testing
