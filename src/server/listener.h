// Binding the development server's listening socket: the first free port
// at or above the requested one.
#pragma once

#include "src/server/errors.h"
#include "src/server/response.h"

#include <array>
#include <cstdint>
#include <expected>

namespace zarvo::server {

// An IP address as bytes: the first four for IPv4.
struct HostAddress {
  bool v6 = false;
  std::array<std::uint8_t, 16> bytes{};

  // The standard text form (127.0.0.1, ::1).
  std::string to_string() const;
};

struct Listener {
  UniqueFd fd;           // bound and listening, still blocking
  SocketAddress address; // as bound
};

// Tries each port from `start_port` to 65535 in turn: a port in use is
// passed over; any other failure ends the search with Bind at that port;
// when every port is in use, NoAvailablePort. An IPv6 host is bound with
// flow information and scope 0.
std::expected<Listener, ServerError> bind_first_free_port(const HostAddress &host,
                                                          std::uint16_t start_port);

// The socket's local address, as the OS reports it (ListenerAddress on
// failure).
std::expected<SocketAddress, ServerError> local_address(int fd);

} // namespace zarvo::server
