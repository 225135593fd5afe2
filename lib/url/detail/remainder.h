// What follows the authority of an http or https URL: path, query, fragment.
#pragma once

#include <string_view>

namespace url::detail {

struct Remainder {
  /// The path, after dot segments are resolved, is anything but "/".
  bool has_path = false;
  bool has_query = false;
  bool has_fragment = false;
};

/// Reads the text after the authority as the path start, path, query and
/// fragment states of a special URL do, keeping only what is present.
Remainder scan_remainder(std::string_view rest);

} // namespace url::detail
