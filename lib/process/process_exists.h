// Whether a process identifier stands for a running process: the question
// behind removing what a killed process left behind.
#pragma once

#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace process {

// True while a process with this identifier exists, also one that belongs
// to another user (which cannot be signalled). An identifier that was
// reused by a later process counts as running: what it seems to own is
// kept, never removed by mistake.
inline bool process_exists(pid_t pid) {
  if (pid <= 0) {
    return false;
  }
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace process
