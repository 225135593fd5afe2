// The bytes of a response head and of chunked framing.
#pragma once

#include "src/server/response.h"

#include <string>
#include <string_view>

namespace zarvo::server::http::detail {

// What becomes of the connection after a response, and what the response
// says about it. An HTTP/1.1 connection persists unless told otherwise; an
// HTTP/1.0 client that asked to keep the connection only knows it was kept
// when the response says so.
enum class ConnectionAfter {
  close,            // "Connection: close", and the server closes
  persist,          // nothing said
  persist_announced // "Connection: keep-alive"
};

// The connection that a request asks for: HTTP/1.1 persists unless it says
// "close"; HTTP/1.0 closes unless it says "keep-alive".
ConnectionAfter connection_after(unsigned version, bool keep_alive);

// The status line and headers of `response` with the framing headers it
// needs: Content-Length for an empty or text body that has none, chunked
// transfer for the event stream, and the Connection header that `after`
// calls for. Ends with the empty line.
std::string response_head(const Response &response, ConnectionAfter after);

// One chunk of a chunked body; the empty text gives the last chunk.
std::string chunk(std::string_view data);

} // namespace zarvo::server::http::detail
