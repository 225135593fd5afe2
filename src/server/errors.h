// The errors of the serve command: start-up failures of the server
// (ServerError) and of watching the site's sources (WatchError).
#pragma once

#include "src/diagnostics/diagnostic.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace zarvo::server {

// A host (an IP address in its standard text form) and a port.
struct SocketAddress {
  std::string host;
  bool v6 = false;
  std::uint16_t port = 0;

  // "127.0.0.1:1111", or "[::1]:1111" for IPv6.
  std::string to_string() const;
  friend bool operator==(const SocketAddress &, const SocketAddress &) = default;
};

class ServerError final : public diagnostics::Diagnostic {
public:
  enum class Kind {
    Root,              // "could not resolve site root <path>"
    NoAvailablePort,   // "could not bind a development server on <host> at or above port <port>"
    Bind,              // "could not bind development server on <address>"
    ListenerAddress,   // "could not determine the development-server listener address"
    ConfigureListener, // "could not configure development-server listener <address>"
    RuntimeListener, // "could not hand development-server listener <address> to the async runtime"
    Runtime,         // "could not start the development-server runtime"
    Serve,           // "development server stopped unexpectedly"
  };

  static ServerError root(std::filesystem::path path, std::error_code source);
  static ServerError no_available_port(std::string host, std::uint16_t start_port);
  // Bind, ConfigureListener and RuntimeListener, which name an address.
  static ServerError at_address(Kind kind, SocketAddress address, std::error_code source);
  // ListenerAddress, Runtime and Serve.
  static ServerError plain(Kind kind, std::error_code source);

  Kind kind() const { return kind_; }
  std::string message() const override;
  // The operating system's error; NoAvailablePort has none.
  const diagnostics::Diagnostic *cause() const override { return source_.get(); }
  std::optional<std::string> help() const override;

private:
  ServerError(Kind kind, std::error_code source);

  Kind kind_;
  std::filesystem::path path_; // Root: the root exactly as passed in
  SocketAddress address_;      // the address, or NoAvailablePort's host and first port
  std::shared_ptr<const diagnostics::Diagnostic> source_;
};

class WatchError final : public diagnostics::Diagnostic {
public:
  enum class Kind {
    Watch,   // "could not watch site sources below <path>"
    Thread,  // "could not start the source-watcher thread"
    Observe, // "could not observe a source change below <path>"
  };

  // Watch and Observe: `path` is the canonical site root, `source` the
  // file watcher's own message.
  WatchError(Kind kind, std::filesystem::path path, std::string source);
  // Thread.
  explicit WatchError(std::error_code source);

  Kind kind() const { return kind_; }
  std::string message() const override;
  const diagnostics::Diagnostic *cause() const override { return source_.get(); }
  // Only Observe has a code and a help line.
  std::optional<std::string> code() const override;
  std::optional<std::string> help() const override;

private:
  Kind kind_;
  std::filesystem::path path_;
  std::shared_ptr<const diagnostics::Diagnostic> source_;
};

} // namespace zarvo::server
