#include "src/server/files/request_error.h"

#include "src/site/path_display.h"

namespace zarvo::server {

std::string RequestError::message() const {
  return "could not serve generated file " + site::display_path(path_);
}

std::optional<std::string> RequestError::help() const {
  return "run another build if generated output changed while this request was in progress";
}

} // namespace zarvo::server
