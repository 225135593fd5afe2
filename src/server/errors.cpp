/*
 * Builds the server's and the source watcher's errors and puts them into words. The static
 * functions of ServerError fill in just the path or address that the message of their kind reads,
 * and the underlying system error is kept apart as the source. message, help and code then choose
 * their text by kind alone.
 */
#include "src/server/errors.h"

#include "src/diagnostics/path_display.h"
#include "src/diagnostics/system_error.h"

namespace zarvo::server {

std::string SocketAddress::to_string() const {
  const std::string port_text = std::to_string(port);
  return v6 ? "[" + host + "]:" + port_text : host + ":" + port_text;
}

ServerError::ServerError(Kind kind, std::error_code source)
    : kind_(kind), source_(std::make_shared<diagnostics::SystemError>(source)) {}

ServerError ServerError::root(std::filesystem::path path, std::error_code source) {
  ServerError error(Kind::Root, source);
  error.path_ = std::move(path);
  return error;
}

ServerError ServerError::no_available_port(std::string host, std::uint16_t start_port) {
  ServerError error(Kind::NoAvailablePort, {});
  // The constructor makes a source even from an empty error code; this kind has none to show, so
  // it is dropped.
  error.source_.reset();
  // The v6 flag is left false because the message for this kind joins host and port itself and
  // never calls to_string.
  error.address_ = {std::move(host), false, start_port};
  return error;
}

ServerError ServerError::at_address(Kind kind, SocketAddress address, std::error_code source) {
  ServerError error(kind, source);
  error.address_ = std::move(address);
  return error;
}

// For kinds whose message needs neither path nor address, such as Runtime and Serve; nothing here
// checks the kind.
ServerError ServerError::plain(Kind kind, std::error_code source) {
  return ServerError(kind, source);
}

std::string ServerError::message() const {
  switch (kind_) {
  case Kind::Root:
    return "could not resolve site root " + diagnostics::display_path(path_);
  case Kind::NoAvailablePort:
    return "could not bind a development server on " + address_.host + " at or above port " +
           std::to_string(address_.port);
  case Kind::Bind:
    return "could not bind development server on " + address_.to_string();
  case Kind::ListenerAddress:
    return "could not determine the development-server listener address";
  case Kind::ConfigureListener:
    return "could not configure development-server listener " + address_.to_string();
  case Kind::RuntimeListener:
    return "could not hand development-server listener " + address_.to_string() +
           " to the async runtime";
  case Kind::Runtime:
    return "could not start the development-server runtime";
  case Kind::Serve:
    return "development server stopped unexpectedly";
  }
  // Reached only if kind_ holds none of the values above. Without a default case, compilers can
  // warn about a kind that was added but not handled.
  return {};
}

std::optional<std::string> ServerError::help() const {
  if (kind_ == Kind::NoAvailablePort) {
    return "stop a process using those ports or choose another --port";
  }
  return std::nullopt;
}

WatchError::WatchError(Kind kind, std::filesystem::path path, std::string source)
    : kind_(kind), path_(std::move(path)),
      source_(std::make_shared<diagnostics::MessageDiagnostic>(std::move(source))) {}

// Leaves path_ empty, which the message for Thread does not read.
WatchError::WatchError(std::error_code source)
    : kind_(Kind::Thread), source_(std::make_shared<diagnostics::SystemError>(source)) {}

std::string WatchError::message() const {
  switch (kind_) {
  case Kind::Watch:
    return "could not watch site sources below " + diagnostics::display_path(path_);
  case Kind::Thread:
    return "could not start the source-watcher thread";
  case Kind::Observe:
    return "could not observe a source change below " + diagnostics::display_path(path_);
  }
  return {};
}

std::optional<std::string> WatchError::code() const {
  // Observe alone carries a code and a help text; the other kinds return nothing from both.
  if (kind_ == Kind::Observe) {
    return "zarvo::server::watch";
  }
  return std::nullopt;
}

std::optional<std::string> WatchError::help() const {
  if (kind_ == Kind::Observe) {
    return "save the file again or run a full build manually to make sure the generated site is "
           "current";
  }
  return std::nullopt;
}

} // namespace zarvo::server
