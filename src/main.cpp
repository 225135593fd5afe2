// Process start-up: make the standard descriptors safe to use, then run the
// command line and print its one failure.
#include "src/cli/run.h"
#include "src/diagnostics/report.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <unistd.h>

#ifdef ZARVO_MIMALLOC
#include <mimalloc.h>
#include <sys/resource.h>
#endif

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

// A build's heap grows to hundreds of megabytes, first touched page by
// page, and on 4 KB pages those faults cost a large part of a build; mimalloc
// puts its segments on 2 MB pages when asked (falling back to small pages
// where the system has none). It then commits each 32 MB segment whole,
// which a process under a data limit (ulimit -d) may not be allowed: there
// it commits memory only as the heap uses it. Set here, an option reaches
// the segments made from now on, not the first one, which mimalloc made
// for the libraries' own start-up before main.
void configure_allocator() {
#ifdef ZARVO_MIMALLOC
  rlimit data{};
  if (getrlimit(RLIMIT_DATA, &data) == 0 && data.rlim_cur == RLIM_INFINITY) {
    mi_option_set(mi_option_large_os_pages, 1);
  } else {
    mi_option_set(mi_option_eager_commit, 0);
  }
#endif
}

} // namespace

int main(int argc, char **argv) {
  configure_allocator();
  reopen_closed_standard_descriptors();
  // Writes to a closed pipe or socket then fail with an error instead of
  // ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  pthread_setname_np(pthread_self(), "main");

  auto result = zarvo::cli::run_command_line({argv, static_cast<std::size_t>(argc)});
  if (result) {
    return 0;
  }
  const std::string text =
      "Error: " + zarvo::diagnostics::render_report(*result.error(), isatty(2) == 1) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  return 1;
}
