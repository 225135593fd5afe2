// The error of a file operation of the output area that the system refused.
#pragma once

#include "src/errors/output_error.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace zarvo::output::detail {

// Io naming `path` and the system's reason.
inline errors::OutputError io_error(std::filesystem::path path, std::error_code error) {
  return errors::OutputError::Io{std::move(path), diagnostics::SystemError(error)};
}

} // namespace zarvo::output::detail
