// The refusal of a development-server port below 1024.
#pragma once

#include "src/diagnostics/diagnostic.h"

#include <cstdint>

namespace zarvo::cli {

class PrivilegedPort final : public diagnostics::Diagnostic {
public:
  explicit PrivilegedPort(std::uint16_t port) : port_(port) {}

  std::uint16_t port() const { return port_; }
  // "development-server port {port} is below 1024"
  std::string message() const override;
  // "choose a port from 1024 through 65535"
  std::optional<std::string> help() const override;
  // "PrivilegedPort { port: 80 }"
  std::string debug_form() const;

private:
  std::uint16_t port_;
};

} // namespace zarvo::cli
