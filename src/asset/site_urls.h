// The links of the built site: every URL that a view, a page record or a
// generated document holds is made from an output path in one of three
// forms, here and nowhere else. None of these reads a file or fails.
//
//   url           the site's base path, then the path's URL text
//   relative_url  the rendering document's root prefix, then the same text
//   absolute_url  the origin without trailing "/", the base path, the text;
//                 only when site.origin is configured
//
// The URL text of an output path percent-encodes each of its components as
// UTF-8 (the WHATWG path percent-encode set, "%" and "/"), so a file named
// "C#.html" is linked as "C%23.html"; a path that needs no encoding is its
// own URL text. The base path is already written as a URL path.
#pragma once

#include "src/config/site_settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace zarvo::asset {

// What the URL forms are made of for one rendering document.
struct UrlInputs {
  std::string_view base_path;        // site.base_path, begins with "/"
  const config::SiteOrigin *origin;  // null without site.origin
  std::string_view root_prefix = {}; // relative_root_prefix of the document
};

struct UrlForms {
  std::string url;
  std::string relative_url;
  std::optional<std::string> absolute_url; // absent without an origin
};

// `base_path` followed by the URL text of the output path `path_text` (its
// portable text, "/"-joined components).
std::string site_url(std::string_view base_path, std::string_view path_text);

// `root_prefix` followed by the URL text of `path_text`.
std::string relative_url(std::string_view root_prefix, std::string_view path_text);

std::string absolute_url(const config::SiteOrigin &origin, std::string_view base_path,
                         std::string_view path_text);

// The value of `site.url`: the trimmed origin and the base path; none
// without an origin.
std::optional<std::string> site_base_url(const config::SiteOrigin *origin,
                                         std::string_view base_path);

// "./" for a file at the top of the output folder, else "../" once per
// component of its parent folder (guide/intro/index.html gives "../../").
std::string relative_root_prefix(std::string_view path_text);

// The three forms of the output path `path_text`.
UrlForms url_forms(const UrlInputs &inputs, std::string_view path_text);

} // namespace zarvo::asset
