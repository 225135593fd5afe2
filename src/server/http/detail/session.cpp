#include "src/server/http/detail/session.h"

#include "src/server/http/detail/wire.h"
#include "src/server/reload/reload.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

#include <array>
#include <cerrno>
#include <functional>
#include <optional>
#include <unistd.h>

namespace zarvo::server::http::detail {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr std::size_t file_chunk_size = 4096;
// A development server's requests are small; a large body is refused.
constexpr std::uint64_t request_body_limit = 1 << 20;

Method method_of(http::verb verb) {
  switch (verb) {
  case http::verb::get:
    return Method::Get;
  case http::verb::head:
    return Method::Head;
  default:
    return Method::Other;
  }
}

class Session : public std::enable_shared_from_this<Session> {
public:
  Session(tcp::socket socket, SharedServerState state, std::shared_ptr<const Router> router)
      : socket_(std::move(socket)), state_(std::move(state)), router_(std::move(router)) {}

  void read_request() {
    parser_.emplace();
    parser_->body_limit(request_body_limit);
    http::async_read(socket_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                       self->on_request(error);
                     });
  }

private:
  void on_request(beast::error_code error) {
    if (error == http::error::end_of_stream || error == asio::error::eof ||
        error == asio::error::connection_reset || error == asio::error::operation_aborted) {
      return close();
    }
    if (error) {
      after_ = ConnectionAfter::close;
      head_ = false;
      return send(with_no_store_headers(empty_response(400)));
    }
    const auto &message = parser_->get();
    IncomingRequest request;
    request.method = method_of(message.method());
    const auto target = message.target();
    request.target = std::string_view(target.data(), target.size());
    for (const auto &field : message) {
      request.headers.push_back({std::string(field.name_string()), std::string(field.value())});
    }
    after_ = connection_after(message.version(), message.keep_alive());
    head_ = request.method == Method::Head;
    send(router_->dispatch(*state_, request));
  }

  void send(Response response) {
    response_ = std::move(response);
    write(response_head(response_, after_), [this] { send_body(); });
  }

  void send_body() {
    if (head_) {
      return finish();
    }
    if (auto *text = std::get_if<std::string>(&response_.body)) {
      return write(std::move(*text), [this] { finish(); });
    }
    if (std::holds_alternative<FileBody>(response_.body)) {
      return send_file_chunk();
    }
    if (std::holds_alternative<EventStreamBody>(response_.body)) {
      watch_for_disconnect();
      return next_event();
    }
    finish();
  }

  // A body that ends before its announced length cannot be repaired: the
  // connection closes, and the client sees the short body.
  void send_file_chunk() {
    FileBody &file = std::get<FileBody>(response_.body);
    if (file.length == 0) {
      return finish();
    }
    std::string data(std::min<std::uint64_t>(file.length, file_chunk_size), '\0');
    ssize_t got = -1;
    do {
      got = ::read(file.fd.get(), data.data(), data.size());
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
      return close();
    }
    data.resize(static_cast<std::size_t>(got));
    file.length -= static_cast<std::uint64_t>(got);
    write(std::move(data), [this] { send_file_chunk(); });
  }

  // The stream reads nothing more; any byte or the end of the connection
  // means the client is gone, and the session with its receiver goes too.
  void watch_for_disconnect() {
    socket_.async_read_some(
        asio::buffer(probe_),
        [self = shared_from_this()](beast::error_code, std::size_t) { self->close(); });
  }

  void next_event() {
    auto &stream = std::get<EventStreamBody>(response_.body);
    // Whether the writer lives is read first: once it is gone, has_changed
    // tells for certain whether a last value is waiting.
    const bool writer_alive = stream.receiver.writer_alive();
    if (polled_ && !stream.receiver.has_changed()) {
      if (!writer_alive) {
        return write(chunk(""), [this] { close(); });
      }
      return wait_for_change(stream);
    }
    polled_ = true;
    const ReloadGeneration value = stream.receiver.borrow_and_mark_seen();
    if (stream.requested == value.generation) {
      return next_event();
    }
    write(chunk(reload_event(value.base_path, value.generation)), [this] { next_event(); });
  }

  void wait_for_change(EventStreamBody &stream) {
    // The writer's thread calls back; the session continues on its own
    // executor, and only while it still exists.
    stream.receiver.on_change([weak = weak_from_this(), executor = socket_.get_executor()] {
      asio::post(executor, [weak] {
        if (auto self = weak.lock(); self && self->socket_.is_open()) {
          self->next_event();
        }
      });
    });
  }

  void finish() {
    if (after_ != ConnectionAfter::close) {
      return read_request();
    }
    close();
  }

  void write(std::string data, std::function<void()> then) {
    out_ = std::move(data);
    asio::async_write(
        socket_, asio::buffer(out_),
        [self = shared_from_this(), then = std::move(then)](beast::error_code error, std::size_t) {
          if (error) {
            return self->close();
          }
          then();
        });
  }

  void close() {
    beast::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

  tcp::socket socket_;
  SharedServerState state_;
  std::shared_ptr<const Router> router_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  Response response_;
  std::string out_;
  std::array<char, 64> probe_{};
  ConnectionAfter after_ = ConnectionAfter::persist;
  bool head_ = false;
  bool polled_ = false;
};

} // namespace

void start_session(tcp::socket socket, SharedServerState state,
                   std::shared_ptr<const Router> router) {
  // A response goes out in several writes (head, then body); with Nagle's
  // algorithm each later write of a kept-alive connection would wait for
  // the client's delayed acknowledgement, some 40 ms a request.
  beast::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  std::make_shared<Session>(std::move(socket), std::move(state), std::move(router))->read_request();
}

} // namespace zarvo::server::http::detail
