/*
 * Prints whole lines to a stdio stream; diagnostics go through the same function.
 */
#include "src/server/console.h"

#include "src/diagnostics/report.h"

#include <string>
#include <unistd.h>

namespace zarvo::server {

void print_line(std::FILE *stream, std::string_view text) {
  // The _unlocked calls below are sound only while this lock is held.
  flockfile(stream);
  fwrite_unlocked(text.data(), 1, text.size(), stream);
  fputc_unlocked('\n', stream);
  fflush_unlocked(stream);
  funlockfile(stream);
}

void print_report(const diagnostics::Diagnostic &diagnostic) {
  print_line(stderr, diagnostics::render_report(diagnostic, isatty(STDERR_FILENO) == 1));
}

} // namespace zarvo::server
