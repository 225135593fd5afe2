/*
 * Produces the text around a body. The request's version and keep-alive wish become a
 * ConnectionAfter, which response_head writes out beside the framing headers; a stream's pieces
 * then go through chunk, since their total length is unknown when the head is sent.
 */
#include "src/server/http/detail/wire.h"

#include <boost/beast/http/status.hpp>

#include <cstdio>

namespace zarvo::server::http::detail {

ConnectionAfter connection_after(unsigned version, bool keep_alive) {
  if (!keep_alive) {
    return ConnectionAfter::close;
  }
  // The version is major times ten plus minor, so HTTP/1.0 arrives as 10.
  return version < 11 ? ConnectionAfter::persist_announced : ConnectionAfter::persist;
}

std::string response_head(const Response &response, ConnectionAfter after) {
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " ";
  head += std::string_view(boost::beast::http::obsolete_reason(
      static_cast<boost::beast::http::status>(response.status)));
  head += "\r\n";
  for (const Header &header : response.headers) {
    // A value that fails the check drops its whole header line, not the response.
    if (is_header_value(header.value)) {
      head += header.name + ": " + header.value + "\r\n";
    }
  }
  if (std::holds_alternative<EventStreamBody>(response.body)) {
    head += "Transfer-Encoding: chunked\r\n";
  } else if (!response.header("Content-Length")) {
    // A file body is not text and would be announced as 0 bytes here, so its response must bring
    // its own Content-Length.
    const auto *text = std::get_if<std::string>(&response.body);
    head += "Content-Length: " + std::to_string(text ? text->size() : 0) + "\r\n";
  }
  if (after == ConnectionAfter::close) {
    head += "Connection: close\r\n";
  } else if (after == ConnectionAfter::persist_announced) {
    head += "Connection: keep-alive\r\n";
  }
  head += "\r\n";
  return head;
}

std::string chunk(std::string_view data) {
  char size[32];
  // The size is hexadecimal: 26 bytes give "1a", and no bytes give "0\r\n\r\n".
  std::snprintf(size, sizeof size, "%zx\r\n", data.size());
  std::string out = size;
  out.append(data);
  out += "\r\n";
  return out;
}

} // namespace zarvo::server::http::detail
