/*
 * Orders descriptor folders and gathers the records that govern a folder by climbing its path one
 * component at a time. Lookups match text, so the map's keys must have the form folder_spelling
 * gives.
 */
#include "src/site/policy/directory_record.h"

#include "src/files/logical_path.h"

#include <algorithm>

namespace zarvo::site {

bool FolderOrder::operator()(std::string_view a, std::string_view b) const {
  // Comparing with "/" below every other byte is comparing component by
  // component: a name never holds "/".
  auto rank = [](char c) { return c == '/' ? 0 : static_cast<unsigned char>(c) + 1; };
  // Adding one to the other bytes leaves rank 0 to "/" alone, even against a zero byte.
  return std::ranges::lexicographical_compare(a, b,
                                              [&](char x, char y) { return rank(x) < rank(y); });
}

std::string folder_spelling(std::string_view directory) {
  return files::portable_path_string(directory);
}

std::vector<const DirectoryRecord *> collect_descriptor_chain(std::string_view directory,
                                                              const DescriptorMap &map) {
  std::vector<const DirectoryRecord *> chain;
  std::string_view current;
  const std::string spelling = folder_spelling(directory);
  // A view into `spelling`, which must outlive the loop.
  current = spelling;
  while (true) {
    if (const auto found = map.find(current); found != map.end()) {
      chain.push_back(&found->second);
    }
    // Tested after the lookup, so the locale folder's own record is included.
    if (current.empty()) {
      break;
    }
    const std::size_t slash = current.rfind('/');
    current = slash == std::string_view::npos ? std::string_view() : current.substr(0, slash);
  }
  std::ranges::reverse(chain);
  return chain;
}

} // namespace zarvo::site
