// The media type a served file is sent with, chosen by its file name.
#pragma once

#include <string>
#include <string_view>

namespace zarvo::server {

// "text/html; charset=utf-8" for the extension "html" in any letter case;
// otherwise the first type the MIME table lists for a valid UTF-8
// extension; otherwise "application/octet-stream". The extension is the
// text after the last "." unless that "." begins the name.
std::string media_type_for(std::string_view file_name);

// True for a media type that marks an HTML document (the script goes in).
bool is_html_media_type(std::string_view media_type);

} // namespace zarvo::server
