/*
 * Finds a media type by binary search in a table built into the program. The table must stay
 * sorted by its lowercase extensions in byte order, or the search misses entries that are there. A
 * file name is first cut after its last dot.
 */
#include "lib/mime/mime_types.h"

#include "lib/ascii/ascii.h"

#include <algorithm>
#include <array>
#include <string>

namespace mime {
namespace {

struct Entry {
  std::string_view extension; // lowercase
  std::string_view type;
};

constexpr Entry table[] = {
#include "lib/mime/mime_table.inc"
};

// The table's extensions are short; a longer one cannot be in it.
constexpr std::size_t longest_extension = 64;

} // namespace

std::optional<std::string_view> type_for_extension(std::string_view extension) {
  // Checked before the lowercase copy is made, so an overlong name costs nothing.
  if (extension.empty() || extension.size() > longest_extension) {
    return std::nullopt;
  }
  const std::string lower = ascii::to_lower(extension);
  const auto it = std::ranges::lower_bound(table, std::string_view(lower), {}, &Entry::extension);
  // lower_bound gives the first entry not less than the key, which may be a different extension.
  if (it == std::end(table) || it->extension != lower) {
    return std::nullopt;
  }
  // The view points into the static table, not into the local lowercase copy, so it stays valid.
  return it->type;
}

std::optional<std::string_view> type_for_file_name(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  // A leading dot alone marks no extension, so ".png" has none. "notes." passes here, but its
  // empty extension is refused by type_for_extension.
  if (dot == std::string_view::npos || dot == 0) {
    return std::nullopt;
  }
  return type_for_extension(file_name.substr(dot + 1));
}

} // namespace mime
