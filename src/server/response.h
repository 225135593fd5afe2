// A response of the development server before it reaches the wire: status,
// headers in order, and a body that is empty, a text, an open file to
// stream, or the reload event stream. Request handlers build these without
// knowing the HTTP library; the connection code writes them.
#pragma once

#include "src/server/reload_generation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zarvo::server {

struct Header {
  std::string name;
  std::string value;

  friend bool operator==(const Header &, const Header &) = default;
};

// An owned file descriptor, closed on destruction.
class UniqueFd {
public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd &&other) noexcept : fd_(other.release()) {}
  UniqueFd &operator=(UniqueFd &&other) noexcept;
  UniqueFd(const UniqueFd &) = delete;
  UniqueFd &operator=(const UniqueFd &) = delete;
  ~UniqueFd();

  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

private:
  int fd_ = -1;
};

// `length` bytes of an open file from its current position, sent in chunks
// of at most 4096 bytes.
struct FileBody {
  UniqueFd fd;
  std::uint64_t length = 0;
};

// The reload event stream: one event for the channel's value when first
// polled and one after every change, skipping values whose generation equals
// `requested`.
struct EventStreamBody {
  ReloadReceiver receiver;
  std::optional<std::uint64_t> requested;
};

using Body = std::variant<std::monostate, std::string, FileBody, EventStreamBody>;

struct Response {
  unsigned status = 200;
  std::vector<Header> headers;
  Body body;

  // The value of the first header named `name` (ASCII case ignored).
  const std::string *header(std::string_view name) const;
  // Replaces every header named `name` with one, at the place of the first.
  void set_header(std::string_view name, std::string value);
};

// An empty response with only a status.
Response empty_response(unsigned status);

// Sets Cache-Control "no-store" and X-Content-Type-Options "nosniff",
// replacing what is there: development output must never be cached.
Response with_no_store_headers(Response response);

// True when every byte is visible ASCII, space or tab: what a header value
// may hold.
bool is_header_value(std::string_view value);

} // namespace zarvo::server
