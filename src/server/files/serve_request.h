// Answering one request of the development server from the published
// output folder: files, folder indexes, redirects, byte ranges, the reload
// script and the reload event stream.
#pragma once

#include "src/server/files/resolve.h"
#include "src/server/reload_generation.h"
#include "src/server/response.h"

#include <optional>
#include <string_view>
#include <vector>

namespace zarvo::server {

// What serve_request reads of a request.
struct ServedRequest {
  std::string_view path;                 // the target's path, still percent-encoded; "/" at least
  std::optional<std::string_view> query; // after the first "?", still encoded
  const std::vector<Header> *headers = nullptr; // GET: the request's headers; HEAD: none
  bool head = false;
};

// Never fails: every failure becomes a response (a file-system failure is
// also reported on standard error). Works on one snapshot of the reload
// channel, so a rebuild finishing meanwhile changes nothing for it.
Response serve_request(const ServerState &state, const ServedRequest &request);

// serve_request with every look at a path below the output folder taken by
// `look`, through which a test changes the output folder between a look
// and what the answer does next.
Response serve_request(const ServerState &state, const ServedRequest &request,
                       const ServedPathLook &look);

} // namespace zarvo::server
