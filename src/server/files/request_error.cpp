/*
 * Words the report for a generated file that could not be served, with advice that fits output
 * replaced during the request.
 */
#include "src/server/files/request_error.h"

#include "src/diagnostics/path_display.h"

namespace zarvo::server {

std::string RequestError::message() const {
  return "could not serve generated file " + diagnostics::display_path(path_);
}

std::optional<std::string> RequestError::help() const {
  return "run another build if generated output changed while this request was in progress";
}

} // namespace zarvo::server
