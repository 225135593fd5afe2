// The responses of generated-file serving, each with exactly the headers it
// carries.
#pragma once

#include "src/server/http/response.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace zarvo::server {

// Opens a found file for reading. A symbolic link swapped in since the file
// was found is refused (ELOOP) rather than followed.
UniqueFd open_served_file(const std::filesystem::path &path);

// Content-Type, Content-Length, Accept-Ranges "bytes" and, when given,
// Content-Range, in that order. A header value that is not visible ASCII
// drops the body and gives an empty 500.
Response file_response(unsigned status, std::string media_type, std::uint64_t length,
                       std::optional<std::string> content_range, Body body);

// The whole file at `path` streamed with status 200; the request error
// response when it cannot be opened.
Response file_body_response(const std::filesystem::path &path, std::string media_type,
                            std::uint64_t length);

// 416 with Content-Range "bytes */<length>" and an empty body.
Response range_not_satisfiable_response(std::uint64_t length);

// Prints a RequestError for `path` on standard error and answers 500.
Response request_error_response(const std::filesystem::path &path, std::error_code error);

// 307 to `location`, with an empty body.
Response redirect_response(std::string location);

} // namespace zarvo::server
