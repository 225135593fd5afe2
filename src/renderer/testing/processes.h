// Test helpers: whether processes that a renderer program started are gone.
#pragma once

#include "src/files/testing/test_tree.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/types.h>

namespace zarvo::renderer::testing {

// Whether no process (a zombie included) has the id `pid`; a negative id
// names a process group.
inline bool no_such_process(pid_t pid) {
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// A process id that a test program wrote into `path` as a decimal line.
inline pid_t pid_in(const std::filesystem::path &path) {
  return static_cast<pid_t>(std::stol(files::testing::read_file(path)));
}

} // namespace zarvo::renderer::testing
