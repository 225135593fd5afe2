// An operating-system error presented as a diagnostic: the cause of failed
// file operations and the failure of reading the current directory.
#pragma once

#include "src/diagnostics/diagnostic.h"

#include <system_error>

namespace zarvo::diagnostics {

// Its message is the system's own description of the error, nothing more.
class SystemError final : public Diagnostic {
public:
  explicit SystemError(std::error_code error) : error_(error) {}

  std::string message() const override;
  const std::error_code &error() const { return error_; }

private:
  std::error_code error_;
};

} // namespace zarvo::diagnostics
