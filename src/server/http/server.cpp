/*
 * Runs the accept loop and the threads behind it. create takes over a listening socket, serve
 * stores the shared state, starts accepting and runs the I/O context on its threads, and stop
 * makes that context return. One accept is pending at a time; an accepted socket goes to
 * start_session with the state and router that all connections share.
 */
#include "src/server/http/server.h"

#include "src/files/system_io.h"
#include "src/server/http/detail/session.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zarvo::server {
namespace http::detail {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// The context is declared first and so destroyed last, because the acceptor and the timer refer to
// it.
struct HttpServerState {
  asio::io_context io;
  tcp::acceptor acceptor{io};
  asio::steady_timer retry{io};
  SharedServerState state;
  std::shared_ptr<const Router> router = std::make_shared<Router>(development_router());

  void accept() {
    // Each connection gets its own strand, so its callbacks never run at the same time even when
    // several threads run the context.
    acceptor.async_accept(asio::make_strand(io),
                          [this](boost::system::error_code error, tcp::socket socket) {
                            if (!error) {
                              start_session(std::move(socket), state, router);
                              return accept();
                            }
                            // A cancelled accept or a closed acceptor ends the loop; other errors
                            // take the pause below.
                            if (error == asio::error::operation_aborted || !acceptor.is_open()) {
                              return;
                            }
                            // Out of descriptors or a connection aborted before it was taken:
                            // pause briefly rather than spin, then go on accepting.
                            retry.expires_after(std::chrono::milliseconds(50));
                            retry.async_wait([this](boost::system::error_code) { accept(); });
                          });
  }
};

} // namespace http::detail

HttpServer::HttpServer(std::unique_ptr<http::detail::HttpServerState> state)
    : state_(std::move(state)) {}

// Defined here because unique_ptr can destroy HttpServerState only where the type is complete.
HttpServer::~HttpServer() = default;

std::expected<std::unique_ptr<HttpServer>, ServerError>
HttpServer::create(int listener_fd, const SocketAddress &address) {
  std::unique_ptr<http::detail::HttpServerState> state;
  try {
    state = std::make_unique<http::detail::HttpServerState>();
  } catch (const std::system_error &error) {
    // Until the acceptor takes the descriptor over, each failure path has to close it by hand.
    close(listener_fd);
    return std::unexpected(ServerError::plain(ServerError::Kind::Runtime, error.code()));
  }
  // F_SETFL replaces the whole set of flags, so the present ones are read first and kept.
  const int flags = fcntl(listener_fd, F_GETFL);
  if (flags < 0 || fcntl(listener_fd, F_SETFL, flags | O_NONBLOCK) < 0) {
    // The error is saved before close, which may overwrite errno.
    const std::error_code error = files::last_error();
    close(listener_fd);
    return std::unexpected(
        ServerError::at_address(ServerError::Kind::ConfigureListener, address, error));
  }
  boost::system::error_code error;
  // The protocol must match the socket's address family. Once this succeeds the acceptor owns the
  // descriptor and closes it when destroyed.
  state->acceptor.assign(address.v6 ? http::detail::tcp::v6() : http::detail::tcp::v4(),
                         listener_fd, error);
  if (error) {
    close(listener_fd);
    return std::unexpected(ServerError::at_address(ServerError::Kind::RuntimeListener, address,
                                                   std::error_code(error)));
  }
  // The constructor is private, which rules out make_unique.
  return std::unique_ptr<HttpServer>(new HttpServer(std::move(state)));
}

std::expected<void, ServerError> HttpServer::serve(SharedServerState state, unsigned threads) {
  // The state has to be in place before the first accept, which hands it to the sessions.
  state_->state = std::move(state);
  state_->accept();
  std::vector<std::thread> workers;
  const auto run = [this]() -> std::error_code {
    // An exception that left a thread's function would end the program, so a system_error is
    // turned into a code.
    try {
      state_->io.run();
      return {};
    } catch (const std::system_error &error) {
      return error.code();
    }
  };
  std::error_code failure;
  try {
    // Counting starts at 1 because the caller runs the context too: 4 threads mean 3 workers, and
    // 0 or 1 mean none.
    for (unsigned i = 1; i < threads; ++i) {
      workers.emplace_back([this, run] {
        // The stop makes the other threads return as well, instead of serving on without this one.
        if (run()) {
          state_->io.stop();
        }
      });
    }
  } catch (const std::system_error &error) {
    // The pending accept would keep the started workers in run() forever. They must be joined
    // before returning, as destroying a joinable std::thread ends the program.
    state_->io.stop();
    for (std::thread &worker : workers) {
      worker.join();
    }
    return std::unexpected(ServerError::plain(ServerError::Kind::Runtime, error.code()));
  }
  failure = run();
  for (std::thread &worker : workers) {
    worker.join();
  }
  if (failure) {
    return std::unexpected(ServerError::plain(ServerError::Kind::Serve, failure));
  }
  return {};
}

void HttpServer::stop() {
  // May be called from another thread while serve() runs. If it comes before a thread has reached
  // run(), that run() returns at once.
  state_->io.stop();
}

} // namespace zarvo::server
