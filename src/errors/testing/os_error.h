// Test helpers shared by the error tests.
#pragma once

#include "src/diagnostics/system_error.h"

#include <system_error>

namespace zarvo::errors::testing {

// The system's error `code`, as a failed call reports it.
inline diagnostics::SystemError os_error(std::errc code) {
  return diagnostics::SystemError(std::make_error_code(code));
}

} // namespace zarvo::errors::testing
