// Test support: a body run in a process of its own, which ends at once
// after it, without tidying up, as a killed build does.
#pragma once

#include "src/files/testing/bounded_wait.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace zarvo::cleanup::testing {

// Runs `body` in a child process, which then exits with status 0 unless the
// body ended it otherwise; its wait status. One still running after the
// bound is killed, and says so: its status is then SIGKILL's.
inline int in_a_child(const std::function<void()> &body) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(0);
  }
  if (const std::optional<int> status = files::testing::wait_for_child(child)) {
    return *status;
  }
  std::fprintf(stderr, "the child process still ran after %d s: killed\n",
               files::testing::wait_bound_seconds);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

} // namespace zarvo::cleanup::testing
