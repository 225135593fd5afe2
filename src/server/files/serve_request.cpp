/*
 * Answers a request by narrowing its path step by step. The path is first made relative to the
 * snapshot's base path, and one that does not fit is redirected or gets 404. The reload script,
 * the event stream and the reserved output paths are tried before the output folder, so a
 * generated file cannot shadow them. An opened file goes to file_answer, which settles HEAD first,
 * then byte ranges, then HTML with the script, then the plain file.
 */
#include "src/server/files/serve_request.h"

#include "src/files/system_io.h"
#include "src/output/output_path.h"
#include "src/server/files/media_type.h"
#include "src/server/files/range.h"
#include "src/server/files/request_path.h"
#include "src/server/files/resolve.h"
#include "src/server/files/responses.h"
#include "src/server/reload/reload.h"

#include "lib/utf8/utf8.h"

#include <cerrno>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvo::server {
namespace {

// The whole open file, read from its start whatever its read position, or
// nothing when it cannot be read.
std::optional<std::string> read_whole(const OpenFile &file) {
  std::string text;
  char buffer[64 * 1024];
  for (;;) {
    // The bytes collected so far give the next offset, so a read interrupted by EINTR is repeated
    // at the same place. pread leaves the descriptor's position alone, so file_answer can still
    // stream the file from its start.
    const ssize_t got =
        pread(file.fd.get(), buffer, sizeof buffer, static_cast<off_t>(text.size()));
    if (got == 0) {
      return text;
    }
    if (got < 0 && errno != EINTR) {
      return std::nullopt;
    }
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
  }
}

// The HTML document with the script tag, when it can be read as UTF-8.
std::optional<std::string> injected_document(const OpenFile &file,
                                             const ReloadGeneration &snapshot) {
  auto text = read_whole(file);
  if (!text || !utf8::is_valid(*text)) {
    return std::nullopt;
  }
  return inject_reload_script(*text, snapshot.base_path, snapshot.generation);
}

std::optional<std::string_view> first_range_header(const std::vector<Header> *headers) {
  if (headers) {
    for (const Header &header : *headers) {
      // strncasecmp compares at most five characters, so without the size check a name such as
      // "Range-Unit" would match too.
      if (header.name.size() == 5 && strncasecmp(header.name.c_str(), "range", 5) == 0) {
        return header.value;
      }
    }
  }
  return std::nullopt;
}

Response partial_response(const std::filesystem::path &path, OpenFile file, std::string media_type,
                          ByteRange range) {
  // FileBody is given a descriptor and a length but no offset, so the descriptor's position marks
  // where the range starts.
  if (lseek(file.fd.get(), static_cast<off_t>(range.start), SEEK_SET) < 0) {
    return request_error_response(path, files::last_error());
  }
  // Both ends are inclusive: 5-9 of a ten-byte file is 9 - 5 + 1 = 5 bytes, announced as "bytes
  // 5-9/10".
  const std::uint64_t size = range.end - range.start + 1;
  return file_response(206, std::move(media_type), size,
                       "bytes " + std::to_string(range.start) + "-" + std::to_string(range.end) +
                           "/" + std::to_string(file.size),
                       FileBody{std::move(file.fd), size});
}

// Steps from an opened regular file to its answer, every one of them on
// the file as it was opened from the folder where it was found.
Response file_answer(const std::filesystem::path &path, OpenFile file, std::string_view name,
                     const ServedRequest &request, const ReloadGeneration &snapshot) {
  const std::uint64_t length = file.size;
  std::string media_type = media_type_for(name);
  const bool html = is_html_media_type(media_type);
  if (request.head) {
    // HEAD builds the HTML document just to measure it, so its length matches a GET without a
    // Range. If injection fails, the file's own length stands.
    const auto document = html ? injected_document(file, snapshot) : std::nullopt;
    return file_response(200, std::move(media_type), document ? document->size() : length,
                         std::nullopt, std::monostate{});
  }
  // Ranges are measured on the stored file, without the script. A header that yields neither a
  // range nor a refusal, such as "bytes=x-5", falls through to the full answer.
  const RangeRequest range = parse_range(first_range_header(request.headers), length);
  if (std::holds_alternative<Unsatisfiable>(range)) {
    return range_not_satisfiable_response(length);
  }
  if (const auto *part = std::get_if<ByteRange>(&range)) {
    return partial_response(path, std::move(file), std::move(media_type), *part);
  }
  if (html) {
    if (auto document = injected_document(file, snapshot)) {
      const std::uint64_t size = document->size();
      return file_response(200, std::move(media_type), size, std::nullopt, std::move(*document));
    }
  }
  return file_body_response(std::move(file), std::move(media_type));
}

// Steps from the relative path to the file: the reserved paths, then the
// output folder, with the redirect of a folder named without its "/".
Response resolved_answer(const ServerState &state, const ServedRequest &request,
                         const ReloadGeneration &snapshot, RelativePath path,
                         const ServedPathLook &look) {
  const std::string joined = join_relative_path(path);
  if (joined == reload_script_path) {
    Response response;
    response.headers.push_back({"Content-Type", "text/javascript; charset=utf-8"});
    response.body = std::string(reload_script());
    return response;
  }
  if (joined == reload_events_path) {
    Response response;
    response.headers = {{"Content-Type", "text/event-stream"}, {"Cache-Control", "no-cache"}};
    // The stream gets the reload channel itself, not the snapshot, with the generation named in
    // the query, such as 41 for "generation=41".
    response.body = EventStreamBody{state.reload, requested_generation(request.query)};
    return response;
  }
  if (output::is_reserved_output_path(joined)) {
    return empty_response(404);
  }
  ServedFile served = open_served_path(snapshot.output_dir, path, look);
  if (const auto *error = std::get_if<std::error_code>(&served)) {
    return request_error_response(snapshot.output_dir / joined, *error);
  }
  if (auto *file = std::get_if<OpenFile>(&served)) {
    return file_answer(snapshot.output_dir / joined, std::move(*file), path.back(), request,
                       snapshot);
  }
  // For "/guide/" the look above already covered guide/index.html, so no index is left to try.
  if (request.path.ends_with('/')) {
    return empty_response(404);
  }
  path.emplace_back("index.html");
  // The index is resolved but not opened, since "/guide" is only redirected to "/guide/", where a
  // browser resolves relative links inside the folder.
  const Resolution index = resolve_served_file(snapshot.output_dir, path, look);
  if (const auto *error = std::get_if<std::error_code>(&index)) {
    return request_error_response(snapshot.output_dir / join_relative_path(path), *error);
  }
  if (std::holds_alternative<Found>(index)) {
    return redirect_response(redirect_location(request.path, request.query));
  }
  return empty_response(404);
}

} // namespace

Response serve_request(const ServerState &state, const ServedRequest &request) {
  static const ServedPathLook look = inspect_served_path;
  return serve_request(state, request, look);
}

Response serve_request(const ServerState &state, const ServedRequest &request,
                       const ServedPathLook &look) {
  const ReloadGeneration snapshot = state.reload.borrow();
  auto path = relative_path_for(request.path, snapshot.base_path);
  if (!path) {
    // With base path "/docs/", a request for "/docs" with query "a=b" goes to "/docs/?a=b", while
    // "/other" gets 404.
    if (auto location = bare_base_path_redirect(request.path, snapshot.base_path, request.query)) {
      return redirect_response(std::move(*location));
    }
    return empty_response(404);
  }
  return resolved_answer(state, request, snapshot, std::move(*path), look);
}

} // namespace zarvo::server
