// Test helpers: renderer programs that leave processes behind, and whether
// those processes are gone.
#pragma once

#include "src/files/testing/test_tree.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <vector>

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

// Script lines that leave a process running in the background of a test
// program, still holding the program's standard output and error, with its
// id written into `pids`: `what` says how it was left. Each lives far
// longer than any test: a run that waited for it would never end.
struct LeftRunning {
  const char *what;
  std::string lines;
};
inline std::vector<LeftRunning> processes_left_running(const std::filesystem::path &pids) {
  const std::string into = " > '" + pids.string() + "'; ";
  return {
      {"started in the background", "sleep 100000 & echo $!" + into},
      {"left by a subshell that ended", "(sleep 100000 & echo $!" + into + "); "},
      {"writing without end", "yes >&2 & echo $!" + into},
  };
}

// Script lines that leave a process in a session of its own, outside the
// program's group, with its id written into `pids`: holding the program's
// standard output and error, or with both on the null device. The program
// goes on only once the process has made its session, through the FIFO
// `ready` that the lines make.
inline std::string process_in_its_own_session(const std::filesystem::path &pids,
                                              const std::filesystem::path &ready,
                                              bool holding_output) {
  const std::string fifo = "'" + ready.string() + "'";
  return "mkfifo " + fifo + "; setsid sh -c 'echo $$ > \"$0\"; exec sleep 100000' " + fifo +
         (holding_output ? "" : " > /dev/null 2>&1") + " & read pid < " + fifo + "; echo $pid > '" +
         pids.string() + "'; ";
}

// Script lines that start a process which writes `bytes` bytes of "x" to
// `target` (a shell redirection: ">&1" for the standard output, or "> path")
// only once the program has ended: it waits behind the FIFO `gate`, which
// the program holds open for writing until its end. The lines end the
// program.
inline std::string writer_after_the_end(const std::filesystem::path &gate, std::size_t bytes,
                                        const std::string &target) {
  const std::string fifo = "'" + gate.string() + "'";
  return "(read line < " + fifo + "; head -c " + std::to_string(bytes) +
         " /dev/zero | tr '\\0' x " + target + ") & exec 3> " + fifo;
}

// Script lines like writer_after_the_end's, but the writing is handed
// down a relay of `links` processes first: each starts the next in the
// background of a subshell and ends at once, so that each hand-off leaves
// an orphan, and only the last one writes. Their standard error goes to
// the null device.
inline std::string relay_after_the_end(const std::filesystem::path &gate, int links,
                                       std::size_t bytes, const std::string &target) {
  const std::string fifo = "'" + gate.string() + "'";
  return "relay() { if [ \"$1\" -gt 0 ]; then (relay $(($1 - 1)) &); else head -c " +
         std::to_string(bytes) + " /dev/zero | tr '\\0' x " + target + "; fi; }; (read line < " +
         fifo + "; relay " + std::to_string(links) + ") 2> /dev/null & exec 3> " + fifo;
}

// Kills and reaps `pid`, a process that this test program adopted when
// the program that started it ended; whether it was there to reap.
inline bool end_process(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

} // namespace zarvo::renderer::testing
