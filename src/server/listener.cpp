/*
 * Opens listening TCP sockets on an IPv4 or IPv6 address and reads back where a socket ended up.
 * The port search hands each candidate port to a helper that makes a new socket, so a failed
 * attempt leaves no state for the next one. Only an address already in use moves the search on.
 * With start port 0 the system picks the port, so the number must be read from the socket
 * afterwards.
 */
#include "src/server/listener.h"

#include "src/files/system_io.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zarvo::server {
namespace {

constexpr int listen_backlog = 1024;

using files::last_error;

// Binds and listens on one port; a port in use gives nothing, with the
// error left out.
std::expected<UniqueFd, std::error_code> bind_one(const HostAddress &host, std::uint16_t port) {
  // Owned from the start, so every early return closes the descriptor, and does so after
  // last_error() has been called.
  UniqueFd fd(socket(host.v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) {
    return std::unexpected(last_error());
  }
  // A restarted server may take its port back while old connections linger
  // in TIME_WAIT; a live listener still refuses the bind.
  const int on = 1;
  setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // Large enough and aligned for both address kinds. The host bytes are already in network order
  // and are copied unchanged, while the port needs htons.
  sockaddr_storage storage{};
  socklen_t length = 0;
  if (host.v6) {
    auto &address = reinterpret_cast<sockaddr_in6 &>(storage);
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(port);
    std::memcpy(&address.sin6_addr, host.bytes.data(), 16);
    length = sizeof address;
  } else {
    auto &address = reinterpret_cast<sockaddr_in &>(storage);
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    std::memcpy(&address.sin_addr, host.bytes.data(), 4);
    length = sizeof address;
  }
  // listen runs only after bind has succeeded, and either call may report the port as in use.
  if (bind(fd.get(), reinterpret_cast<sockaddr *>(&storage), length) != 0 ||
      listen(fd.get(), listen_backlog) != 0) {
    return std::unexpected(last_error());
  }
  return fd;
}

} // namespace

std::string HostAddress::to_string() const {
  char text[INET6_ADDRSTRLEN] = {};
  inet_ntop(v6 ? AF_INET6 : AF_INET, bytes.data(), text, sizeof text);
  return text;
}

std::expected<Listener, ServerError> bind_first_free_port(const HostAddress &host,
                                                          std::uint16_t start_port) {
  // The counter is wider than a port: a 16-bit one would wrap from 65535 to 0 and the loop would
  // never end.
  for (std::uint32_t port = start_port; port <= 65535; ++port) {
    auto fd = bind_one(host, static_cast<std::uint16_t>(port));
    if (fd) {
      // Records the port that was asked for, so a start port of 0 stays 0 here and local_address
      // gives the real one.
      return Listener{std::move(*fd),
                      {host.to_string(), host.v6, static_cast<std::uint16_t>(port)}};
    }
    if (fd.error() != std::errc::address_in_use) {
      return std::unexpected(ServerError::at_address(
          ServerError::Kind::Bind, {host.to_string(), host.v6, static_cast<std::uint16_t>(port)},
          fd.error()));
    }
  }
  return std::unexpected(ServerError::no_available_port(host.to_string(), start_port));
}

std::expected<SocketAddress, ServerError> local_address(int fd) {
  sockaddr_storage storage{};
  // getsockname reads this as the buffer's size and overwrites it with the address's size.
  socklen_t length = sizeof storage;
  if (getsockname(fd, reinterpret_cast<sockaddr *>(&storage), &length) != 0) {
    return std::unexpected(ServerError::plain(ServerError::Kind::ListenerAddress, last_error()));
  }
  HostAddress host;
  std::uint16_t port = 0;
  if (storage.ss_family == AF_INET6) {
    const auto &address = reinterpret_cast<const sockaddr_in6 &>(storage);
    host.v6 = true;
    std::memcpy(host.bytes.data(), &address.sin6_addr, 16);
    port = ntohs(address.sin6_port);
  } else {
    const auto &address = reinterpret_cast<const sockaddr_in &>(storage);
    std::memcpy(host.bytes.data(), &address.sin_addr, 4);
    port = ntohs(address.sin_port);
  }
  return SocketAddress{host.to_string(), host.v6, port};
}

} // namespace zarvo::server
