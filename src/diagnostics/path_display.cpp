/*
 * Turns a path's native bytes into displayable text through the lossy UTF-8 conversion.
 */
#include "src/diagnostics/path_display.h"

#include "lib/utf8/utf8.h"

namespace zarvo::diagnostics {

std::string display_path(const std::filesystem::path &path) {
  return utf8::to_lossy(path.native());
}

} // namespace zarvo::diagnostics
