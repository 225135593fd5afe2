/*
 * Builds the reload script's tag for one generation and splices it into a page.
 */
#include "src/server/reload/reload.h"

#include "lib/html/escape.h"

namespace zarvo::server {

std::string inject_reload_script(std::string_view document, std::string_view base_path,
                                 std::uint64_t generation) {
  const std::string url = std::string(base_path) + std::string(reload_script_path) +
                          "?generation=" + std::to_string(generation);
  std::string tag = "<script defer src=\"";
  html::append_escaped(tag, url, html::Escape::Attribute);
  tag += "\"></script>";
  // find gives npos, the largest size, when there is no "</head>"; min turns that into the
  // document's end, so the tag is appended.
  const std::size_t at = std::min(document.find("</head>"), document.size());
  std::string out;
  out.reserve(document.size() + tag.size());
  out.append(document.substr(0, at));
  out.append(tag);
  out.append(document.substr(at));
  return out;
}

} // namespace zarvo::server
