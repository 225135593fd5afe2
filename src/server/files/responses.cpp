/*
 * Builds Response values for served files, errors and redirects. File and range answers pass
 * through file_response, which checks the header values and announces the length it is given. The
 * opened descriptor moves from InputFile to OpenFile and then to FileBody, so one owner holds it
 * at each step.
 */
#include "src/server/files/responses.h"

#include "src/files/input_file.h"
#include "src/server/console.h"
#include "src/server/files/request_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace zarvo::server {

std::expected<OpenFile, std::error_code> open_served_file(int folder, const char *name) {
  auto file = files::InputFile::open_at(folder, name, O_NOFOLLOW);
  if (!file) {
    return std::unexpected(file.error());
  }
  if (const std::error_code error = files::not_regular_file_error(file->status())) {
    return std::unexpected(error);
  }
  const auto size = static_cast<std::uint64_t>(file->status().st_size);
  return OpenFile{UniqueFd(file->release()), size};
}

// The length is not compared with the body: a HEAD answer passes the file's length with no body at
// all.
Response file_response(unsigned status, std::string media_type, std::uint64_t length,
                       std::optional<std::string> content_range, Body body) {
  // Both values are checked before any header is built, so a refused value never reaches the
  // response.
  if (!is_header_value(media_type) || (content_range && !is_header_value(*content_range))) {
    return empty_response(500);
  }
  Response response;
  response.status = status;
  response.headers = {{"Content-Type", std::move(media_type)},
                      {"Content-Length", std::to_string(length)},
                      {"Accept-Ranges", "bytes"}};
  if (content_range) {
    response.headers.push_back({"Content-Range", std::move(*content_range)});
  }
  response.body = std::move(body);
  return response;
}

Response file_body_response(OpenFile file, std::string media_type) {
  // Moving the descriptor out leaves file.size untouched, so both uses of it read the same number.
  return file_response(200, std::move(media_type), file.size, std::nullopt,
                       FileBody{std::move(file.fd), file.size});
}

Response range_not_satisfiable_response(std::uint64_t length) {
  return file_response(416, "application/octet-stream", 0, "bytes */" + std::to_string(length),
                       std::monostate{});
}

Response request_error_response(const std::filesystem::path &path, std::error_code error) {
  print_report(RequestError(path, error));
  return empty_response(500);
}

Response redirect_response(std::string location) {
  Response response = empty_response(307);
  response.headers.push_back({"Location", std::move(location)});
  return response;
}

} // namespace zarvo::server
