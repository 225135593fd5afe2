// A plain loopback HTTP client for the server's tests.
#pragma once

#include "src/server/response.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace zarvo::server::testing {

// A plain loopback client. Its reads wait as long as the server takes, so
// that a loaded machine cannot fail a test; a response that never comes is
// a fault, which the test run's own time limit ends.
class Client {
public:
  // Connects to 127.0.0.1:`port`.
  explicit Client(std::uint16_t port);
  bool connected() const { return connected_; }

  // Sends all of `text`; false when it cannot.
  bool send(std::string_view text);

  // Reads until `marker` has arrived (true), or the peer closes (false).
  // What was read stays available in pending().
  bool read_until(std::string_view marker);

  // One whole response framed by Content-Length: head and body.
  // `head_request`: a response to HEAD, which has no body.
  std::pair<std::string, std::string> response(bool head_request = false);

  std::string &pending() { return pending_; }

private:
  UniqueFd fd_;
  bool connected_ = false;
  std::string pending_;
};

} // namespace zarvo::server::testing
