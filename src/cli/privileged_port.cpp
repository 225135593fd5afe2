/*
 * Builds the texts of the refusal: the message and debug form carry the port number, the advice is
 * the same for every port.
 */
#include "src/cli/privileged_port.h"

namespace zarvo::cli {

std::string PrivilegedPort::message() const {
  return "development-server port " + std::to_string(port_) + " is below 1024";
}

std::optional<std::string> PrivilegedPort::help() const {
  return "choose a port from 1024 through 65535";
}

std::string PrivilegedPort::debug_form() const {
  return "PrivilegedPort { port: " + std::to_string(port_) + " }";
}

} // namespace zarvo::cli
