/*
 * Picks a media type from the text after a file name's last dot, and tells whether a type marks
 * HTML.
 */
#include "src/server/files/media_type.h"

#include "lib/ascii/ascii.h"
#include "lib/mime/mime_types.h"
#include "lib/utf8/utf8.h"

#include <algorithm>

namespace zarvo::server {

std::string media_type_for(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  // A dot in first place marks a hidden name such as ".html", not an extension.
  if (dot == std::string_view::npos || dot == 0) {
    return "application/octet-stream";
  }
  const std::string_view extension = file_name.substr(dot + 1);
  if (ascii::equal_ignoring_case(extension, "html")) {
    return "text/html; charset=utf-8";
  }
  if (utf8::is_valid(extension)) {
    if (const auto type = mime::type_for_extension(extension)) {
      return std::string(*type);
    }
  }
  return "application/octet-stream";
}

// Compares the prefix only, so that a charset parameter after the type does not matter.
bool is_html_media_type(std::string_view media_type) {
  return media_type.starts_with("text/html");
}

} // namespace zarvo::server
