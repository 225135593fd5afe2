#include "src/asset/site_urls.h"

#include "lib/url/percent.h"

#include <algorithm>

namespace zarvo::asset {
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

// Appends the URL text of `path_text` to `out`, one component at a time.
void append_url_path(std::string &out, std::string_view path_text) {
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path_text.find('/', start);
    url::append_percent_encoded_path_segment(out, path_text.substr(start, slash - start));
    if (slash == std::string_view::npos) {
      return;
    }
    out += '/';
    start = slash + 1;
  }
}

// `prefix` followed by `text`, in one allocation.
std::string concatenated(std::string_view prefix, std::string_view text) {
  std::string out;
  out.reserve(prefix.size() + text.size());
  out += prefix;
  out += text;
  return out;
}

std::string joined(std::string_view prefix, std::string_view path_text) {
  std::string url;
  url.reserve(prefix.size() + path_text.size());
  url += prefix;
  append_url_path(url, path_text);
  return url;
}

} // namespace

std::string site_url(std::string_view base_path, std::string_view path_text) {
  return joined(base_path, path_text);
}

std::string relative_url(std::string_view root_prefix, std::string_view path_text) {
  return joined(root_prefix, path_text);
}

std::string absolute_url(const config::SiteOrigin &origin, std::string_view base_path,
                         std::string_view path_text) {
  std::string url(trimmed_origin(origin));
  url += base_path;
  append_url_path(url, path_text);
  return url;
}

std::optional<std::string> site_base_url(const config::SiteOrigin *origin,
                                         std::string_view base_path) {
  if (!origin) {
    return std::nullopt;
  }
  return std::string(trimmed_origin(*origin)) + std::string(base_path);
}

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

// The path is encoded once: the other two forms reuse the URL text that
// follows the base path in `url`.
UrlForms url_forms(const UrlInputs &inputs, std::string_view path_text) {
  UrlForms forms{site_url(inputs.base_path, path_text), {}, std::nullopt};
  const std::string_view text = std::string_view(forms.url).substr(inputs.base_path.size());
  forms.relative_url = concatenated(inputs.root_prefix, text);
  if (inputs.origin) {
    forms.absolute_url = concatenated(trimmed_origin(*inputs.origin), forms.url);
  }
  return forms;
}

} // namespace zarvo::asset
