// Process start-up: make the standard descriptors safe to use, then run the
// command line and print its one failure.
#include "src/cli/run.h"
#include "src/diagnostics/report.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <string>
#include <string_view>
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

constexpr const char *kTunables = "GLIBC_TUNABLES";
constexpr const char *kHugePagesName = "glibc.malloc.hugetlb";
// What the restart adds, each unless the user set that tunable: the heap on
// 2 MB pages, and up to 1,000 freed blocks of each small size kept for reuse
// instead of glibc's 7. A build frees and allocates small blocks by the
// million; past the per-size cache every request searches the heap's free
// lists, and on a site of 100,000 pages those lists are spread over a heap
// far larger than the processor's caches. The larger cache holds a few MB.
constexpr const char *kAddedTunables[] = {"glibc.malloc.hugetlb=1",
                                          "glibc.malloc.tcache_count=1000"};
// Holds GLIBC_TUNABLES as it was before the restart: "-" when it was unset,
// else "=" and its value.
constexpr const char *kTunablesBefore = "ZARVO_GLIBC_TUNABLES_BEFORE";

// A build's heap grows to hundreds of megabytes, first touched page by
// page; on a virtual machine each 4 KB page fault is dear, and together
// they are a large part of a build. glibc backs its heap with 2 MB pages only
// when told so by the GLIBC_TUNABLES variable, which it reads at start-up,
// so the program restarts itself once with it set. A user who sets that
// tunable keeps their choice (hugetlb=0 also keeps a debugger or valgrind
// on a single process).
void restart_with_heap_tunables(char **argv) {
  const char *before = std::getenv(kTunables);
  if (before != nullptr && std::strstr(before, kHugePagesName) != nullptr)
    return;
  const std::string saved = before == nullptr ? "-" : std::string("=") + before;
  std::string tunables = before == nullptr ? "" : before;
  for (const std::string_view added : kAddedTunables) {
    const std::string_view name = added.substr(0, added.find('='));
    if (tunables.find(name) != std::string::npos)
      continue;
    if (!tunables.empty())
      tunables += ':';
    tunables += added;
  }
  if (setenv(kTunablesBefore, saved.c_str(), 1) != 0 || setenv(kTunables, tunables.c_str(), 1) != 0)
    return;
  execv("/proc/self/exe", argv);
  // Could not restart: go on as we are, with the environment as it was.
  unsetenv(kTunablesBefore);
  if (before == nullptr)
    unsetenv(kTunables);
  else
    setenv(kTunables, saved.c_str() + 1, 1);
}

// After the restart, gives renderer commands the environment the user gave.
// Returns false in the first process, which is still to restart.
bool restore_environment_after_restart() {
  const char *saved = std::getenv(kTunablesBefore);
  if (saved == nullptr)
    return false;
  if (*saved == '=')
    setenv(kTunables, saved + 1, 1);
  else
    unsetenv(kTunables);
  unsetenv(kTunablesBefore);
  return true;
}

// The kernel gives the heap a 2 MB page only for an aligned 2 MB stretch
// that lies wholly inside it, and the program break starts at a random 4 KB
// boundary: left there, the heap's first stretch, up to 2 MB long, is touched
// page by page, and those faults are most of a small build's. Moving the
// break to the next 2 MB boundary before the first allocation costs only
// address space that is never touched.
void align_heap_start(int, char **, char **) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t gap = -start & (kHugePage - 1);
  if (start != static_cast<std::uintptr_t>(-1) && gap != 0) {
    sbrk(static_cast<intptr_t>(gap));
  }
}

// Runs before any library's initialisation, so before the first malloc.
[[gnu::section(".preinit_array"),
  gnu::used]] constexpr void (*kAlignHeapStart)(int, char **, char **) = align_heap_start;

} // namespace

int main(int argc, char **argv) {
  if (!restore_environment_after_restart())
    restart_with_heap_tunables(argv);
  reopen_closed_standard_descriptors();
  // Writes to a closed pipe or socket then fail with an error instead of
  // ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  pthread_setname_np(pthread_self(), "main");
  // A build frees small blocks of every size by the million. Fast bins keep
  // them apart until a larger request sweeps them all together, and on a
  // site of 100,000 pages those sweeps through a heap far larger than the
  // caches cost more than merging each block as it is freed.
  mallopt(M_MXFAST, 0);

  auto result = zarvo::cli::run_command_line({argv, static_cast<std::size_t>(argc)});
  if (result) {
    return 0;
  }
  const std::string text =
      "Error: " + zarvo::diagnostics::render_report(*result.error(), isatty(2) == 1) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  return 1;
}
