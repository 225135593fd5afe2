// The failure of one request on the file system: reported on standard
// error and answered with 500, while the server goes on.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/diagnostics/system_error.h"

#include <filesystem>
#include <system_error>

namespace zarvo::server {

class RequestError final : public diagnostics::Diagnostic {
public:
  RequestError(std::filesystem::path path, std::error_code source)
      : path_(std::move(path)), source_(source) {}

  // "could not serve generated file <path>"
  std::string message() const override;
  const diagnostics::Diagnostic *cause() const override { return &source_; }
  std::optional<std::string> code() const override { return "zarvo::server::serve_file"; }
  std::optional<std::string> help() const override;

private:
  std::filesystem::path path_; // the output folder joined with the relative path
  diagnostics::SystemError source_;
};

} // namespace zarvo::server
