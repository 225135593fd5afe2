/*
 * Builds the address forms of an output path: below the base path, relative to the site root, and
 * absolute when the site has an origin. Parts are joined as plain text with no slash added, so the
 * base path has to bring its own at both ends.
 */
#include "src/site/mod/site_urls.h"

#include <algorithm>

namespace zarvo::site {
namespace {

// The origin's text ends in the root path "/"; dropping every trailing "/"
// joins it with the base path by exactly one slash.
std::string_view trimmed_origin(const config::SiteOrigin &origin) {
  std::string_view text = origin.text;
  while (text.ends_with('/')) {
    text.remove_suffix(1);
  }
  return text;
}

} // namespace

std::string absolute_url(const config::SiteOrigin &origin, std::string_view base_path,
                         std::string_view path_text) {
  std::string url(trimmed_origin(origin));
  url += base_path;
  url += path_text;
  return url;
}

std::optional<std::string> site_base_url(const config::SiteOrigin *origin,
                                         std::string_view base_path) {
  if (!origin) {
    return std::nullopt;
  }
  return std::string(trimmed_origin(*origin)) + std::string(base_path);
}

// Climbs one folder for each slash in the path: "a.html" gives "./", "page/2.html" gives "../" and
// "de/page/2.html" gives "../../".
std::string relative_root_prefix(std::string_view path_text) {
  const auto depth = std::count(path_text.begin(), path_text.end(), '/');
  if (depth == 0) {
    return "./";
  }
  std::string prefix;
  for (long i = 0; i < depth; ++i) {
    prefix += "../";
  }
  return prefix;
}

// The root prefix is used as handed in; it must fit the page that holds the link, not path_text.
UrlForms url_forms(const UrlInputs &inputs, std::string_view path_text) {
  UrlForms forms{std::string(inputs.base_path) + std::string(path_text),
                 std::string(inputs.root_prefix) + std::string(path_text), std::nullopt};
  if (inputs.origin) {
    forms.absolute_url = absolute_url(*inputs.origin, inputs.base_path, path_text);
  }
  return forms;
}

} // namespace zarvo::site
