/*
 * Builds the two kinds of folder-walk failure, a system error or a link loop, and words them for
 * messages and debug output; whether an ancestor is stored decides which kind it is.
 */
#include "src/errors/walk_error.h"

#include "src/diagnostics/path_display.h"
#include "src/diagnostics/system_error.h"
#include "src/errors/debug_form.h"

namespace zarvo::errors {

WalkError WalkError::io(std::filesystem::path path, std::error_code error) {
  return WalkError(std::move(path), error, std::nullopt);
}

// The error code stays empty here, so readers must test for the ancestor before using it.
WalkError WalkError::loop(std::filesystem::path path, std::filesystem::path ancestor) {
  return WalkError(std::move(path), {}, std::move(ancestor));
}

std::string WalkError::message() const {
  if (ancestor_) {
    return "file system loop found: " + diagnostics::display_path(path_) +
           " points to an ancestor " + diagnostics::display_path(*ancestor_);
  }
  // SystemError supplies the reason after the colon, ending in a suffix such as (os error 84).
  return "IO error for operation on " + diagnostics::display_path(path_) + ": " +
         diagnostics::SystemError(error_).message();
}

std::string debug_form(const WalkError &error) {
  if (error.loop_ancestor()) {
    return DebugStruct("Loop")
        .field("path", error.path())
        .field("ancestor", *error.loop_ancestor())
        .finish();
  }
  return DebugStruct("Io")
      .field("path", error.path())
      .field("source", diagnostics::SystemError(error.error()))
      .finish();
}

} // namespace zarvo::errors
