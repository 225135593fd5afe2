// Process start-up: set the allocator up, make the standard descriptors
// safe to use, fix ICU's defaults, then run the command line and print its
// one failure.
#include "src/allocator/allocator.h"
#include "src/cleanup/last_removals.h"
#include "src/cli/run.h"
#include "src/diagnostics/report.h"
#include "src/localization/icu_defaults.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// A closed descriptor 0, 1 or 2 would be reused by the next file we open,
// and our output would land in it; park /dev/null there instead.
void reopen_closed_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const int opened = open("/dev/null", O_RDWR);
      if (opened >= 0 && opened != fd) {
        dup2(opened, fd);
        close(opened);
      }
    }
  }
}

} // namespace

int main(int argc, char **argv) {
  zarvo::allocator::end_process_when_out_of_memory();
  zarvo::allocator::configure_allocator(zarvo::allocator::data_limited());
  reopen_closed_standard_descriptors();
  // Writes to a closed pipe or socket then fail with an error instead of
  // ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  // Before anything asks ICU: the machine's locale and time zone must not
  // reach the published site.
  zarvo::localization::fix_icu_defaults();

  auto result = zarvo::cli::run_command_line({argv, static_cast<std::size_t>(argc)});
  // Once the process has begun to end at once, how it ends is the ending's.
  zarvo::cleanup::stop_if_ending();
  if (result) {
    return 0;
  }
  const std::string text =
      "Error: " + zarvo::diagnostics::render_report(*result.error(), isatty(2) == 1) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  return 1;
}
