#include "src/diagnostics/system_error.h"

namespace zarvo::diagnostics {

std::string SystemError::message() const {
  // The errno value helps when the description is generic ("Input/output
  // error"), so it follows the text.
  if (error_.category() == std::system_category() || error_.category() == std::generic_category()) {
    return error_.message() + " (os error " + std::to_string(error_.value()) + ")";
  }
  return error_.message();
}

} // namespace zarvo::diagnostics
