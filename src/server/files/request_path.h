// From a request's path to a file below the output folder: the base path
// removed, each piece percent-decoded and checked.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::server {

// The relative path of a served file as plain name components: none empty,
// "." or "..", none holding U+0000, "/" or "\", all valid UTF-8.
using RelativePath = std::vector<std::string>;

// The components joined with "/".
std::string join_relative_path(const RelativePath &path);

// The relative path that `request_path` (still percent-encoded) names below
// `base_path`, each piece percent-decoded ("%" and two hexadecimal digits
// become that byte; any other "%" and every "+" stay as they are), with "index.html" appended when
// it names a folder (it is empty or ends with "/" after the base path). Nothing when the path does
// not start with the base path or a piece is refused.
std::optional<RelativePath> relative_path_for(std::string_view request_path,
                                              std::string_view base_path);

// Where a redirect sends a request: the path, "/", then "?" and the query
// when there is one (also when it is empty).
std::string redirect_location(std::string_view request_path, std::optional<std::string_view> query);

// The answer for a path outside the base path: a redirect to the base path
// when the request names it without its trailing "/" (never for the base
// path "/"), else nothing (not found).
std::optional<std::string> bare_base_path_redirect(std::string_view request_path,
                                                   std::string_view base_path,
                                                   std::optional<std::string_view> query);

} // namespace zarvo::server
