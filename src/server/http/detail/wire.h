// The bytes of a response head and of chunked framing.
#pragma once

#include "src/server/http/response.h"

#include <string>
#include <string_view>

namespace zarvo::server::detail {

// The status line and headers of `response` with the framing headers it
// needs: Content-Length for an empty or text body that has none, chunked
// transfer for the event stream, and "Connection: close" unless
// `keep_alive`. Ends with the empty line.
std::string response_head(const Response &response, bool keep_alive);

// One chunk of a chunked body; the empty text gives the last chunk.
std::string chunk(std::string_view data);

} // namespace zarvo::server::detail
