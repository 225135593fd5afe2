/*
 * Builds the two kinds of walk failure and words them; the presence of an ancestor alone tells a
 * loop from a system error, so io must leave it unset.
 */
#include "src/files/walk_error.h"

#include "src/diagnostics/path_display.h"
#include "src/diagnostics/system_error.h"

namespace zarvo::files {

WalkError WalkError::io(std::filesystem::path path, std::error_code error) {
  return WalkError(std::move(path), error, std::nullopt);
}

WalkError WalkError::loop(std::filesystem::path path, std::filesystem::path ancestor) {
  // The empty braces give a default error code, whose value is 0.
  return WalkError(std::move(path), {}, std::move(ancestor));
}

std::string WalkError::message() const {
  if (ancestor_) {
    return "file system loop found: " + diagnostics::display_path(path_) +
           " points to an ancestor " + diagnostics::display_path(*ancestor_);
  }
  return "IO error for operation on " + diagnostics::display_path(path_) + ": " +
         diagnostics::SystemError(error_).message();
}

} // namespace zarvo::files
