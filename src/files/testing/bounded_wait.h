// Test support: waits with a bound. A test waits for what it expects to
// happen (a child to end, a line to come) for at most a bound far beyond
// what any healthy run needs on a loaded machine, then fails saying what
// it saw, rather than hanging until CTest ends the whole test program
// without a word. The bound decides nothing in a passing run: no test
// depends on how long anything takes.
#pragma once

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>

namespace zarvo::files::testing {

inline constexpr int wait_bound_seconds = 60;

// The time left of a bound that began at `start`, in milliseconds for poll.
inline int bound_left(std::chrono::steady_clock::time_point start) {
  using namespace std::chrono;
  const auto left = seconds(wait_bound_seconds) - (steady_clock::now() - start);
  return left <= milliseconds(0) ? 0 : static_cast<int>(duration_cast<milliseconds>(left).count());
}

// Waits until `fd` has something to read, or every writer has closed it,
// for at most the bound; false when the bound has passed.
inline bool readable_within_bound(int fd) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    const int got = ::poll(&ready, 1, bound_left(start));
    if (got > 0) {
      return true;
    }
    if (got == 0 || errno != EINTR) {
      return false;
    }
  }
}

// Waits for the child `pid` to end, for at most the bound, and reaps it:
// its wait status; nothing when it still runs then (it is left running),
// or when it is no child of this process (reaped already).
inline std::optional<int> wait_for_child(pid_t pid) {
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (handle >= 0) {
    const bool ended = readable_within_bound(handle);
    ::close(handle);
    if (!ended) {
      return std::nullopt;
    }
  }
  // Ended, or a system without process handles, where the wait has no bound.
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return std::nullopt;
    }
  }
  return status;
}

// A wait status told in words, for a failure message.
inline std::string status_text(std::optional<int> status) {
  if (!status) {
    return "still running after " + std::to_string(wait_bound_seconds) + " s, or not a child";
  }
  if (WIFEXITED(*status)) {
    return "exited with status " + std::to_string(WEXITSTATUS(*status));
  }
  if (WIFSIGNALED(*status)) {
    return std::string("ended by signal ") + ::sigabbrev_np(WTERMSIG(*status));
  }
  return "wait status " + std::to_string(*status);
}

} // namespace zarvo::files::testing
