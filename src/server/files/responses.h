// The responses of generated-file serving, each with exactly the headers it
// carries.
#pragma once

#include "src/server/response.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace zarvo::server {

// A found file, open for reading, with its size taken from the open file.
struct OpenFile {
  UniqueFd fd;
  std::uint64_t size = 0;
};

// Opens the found file `name` of the folder open as `folder` once for its
// whole answer: a rebuild may swap another file in at its path at any
// moment, and the length announced must be that of the bytes sent. A
// symbolic link swapped in since the file was found is refused (ELOOP)
// rather than followed, and anything else but a regular file, a FIFO among
// them, is refused at once rather than waited on.
std::expected<OpenFile, std::error_code> open_served_file(int folder, const char *name);

// Content-Type, Content-Length, Accept-Ranges "bytes" and, when given,
// Content-Range, in that order. A header value that is not visible ASCII
// drops the body and gives an empty 500.
Response file_response(unsigned status, std::string media_type, std::uint64_t length,
                       std::optional<std::string> content_range, Body body);

// The whole open file streamed with status 200, from its start.
Response file_body_response(OpenFile file, std::string media_type);

// 416 with Content-Range "bytes */<length>" and an empty body.
Response range_not_satisfiable_response(std::uint64_t length);

// Prints a RequestError for `path` on standard error and answers 500.
Response request_error_response(const std::filesystem::path &path, std::error_code error);

// 307 to `location`, with an empty body.
Response redirect_response(std::string location);

} // namespace zarvo::server
