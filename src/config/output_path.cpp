/*
 * Looks only at the front component and the last suffix of a path; both functions are stateless.
 */
#include "src/config/output_path.h"

namespace zarvo::config {

bool starts_with_reserved_namespace(const output::OutputPath &path) {
  return path.components().front() == "__zarvo";
}

std::string_view last_extension(std::string_view path) {
  // Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
  const std::string_view name = path.substr(path.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  // So `a/b.tar.gz` gives `gz`, while `.htaccess` and `README` give an empty view.
  if (dot == std::string_view::npos || dot == 0) {
    return {};
  }
  return name.substr(dot + 1);
}

} // namespace zarvo::config
