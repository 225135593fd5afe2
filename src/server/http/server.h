// The HTTP/1.1 server of `serve`: accepts connections on a listening socket
// and answers each request through the development router. The networking
// library stays inside server.cpp.
#pragma once

#include "src/server/errors.h"
#include "src/server/reload_generation.h"

#include <expected>
#include <memory>

namespace zarvo::server {

namespace http::detail {
struct HttpServerState;
}

class HttpServer {
public:
  // Creates the I/O context (Runtime on failure) and takes ownership of
  // `listener_fd`, a socket already bound and listening at `address`:
  // switches it to non-blocking mode (ConfigureListener) and registers it
  // with the context (RuntimeListener). The socket is closed on failure and
  // when the server goes away.
  static std::expected<std::unique_ptr<HttpServer>, ServerError>
  create(int listener_fd, const SocketAddress &address);

  // Serves on `threads` threads, the caller's among them, until stop();
  // Runtime when a thread cannot start.
  std::expected<void, ServerError> serve(SharedServerState state, unsigned threads);

  // Makes serve() return soon; open connections are dropped. The command
  // never calls it: it serves until the process ends.
  void stop();

  ~HttpServer();
  HttpServer(const HttpServer &) = delete;
  HttpServer &operator=(const HttpServer &) = delete;

private:
  explicit HttpServer(std::unique_ptr<http::detail::HttpServerState> state);
  std::unique_ptr<http::detail::HttpServerState> state_;
};

} // namespace zarvo::server
