// Test support: a body run in a process of its own, which ends at once
// after it, without tidying up, as a killed build does.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace zarvo::files::testing {

// Runs `body` in a child process, which then exits with status 0 unless the
// body ended it otherwise; its wait status.
inline int in_a_child(const std::function<void()> &body) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

} // namespace zarvo::files::testing
