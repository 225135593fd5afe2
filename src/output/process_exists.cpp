/*
 * Probes for a process with signal 0, which delivers nothing.
 */
#include "src/output/process_exists.h"

#include <cerrno>
#include <csignal>

namespace zarvo::output {

bool process_exists(pid_t pid) {
  // Given 0, kill would probe the caller's own group and succeed.
  if (pid <= 0) {
    return false;
  }
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace zarvo::output
