// Starting a renderer program and waiting for it under a deadline. The
// program never goes through a shell: each argument reaches it as written.
#pragma once

#include "src/cleanup/last_removals.h"
#include "src/files/descriptor.h"

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <sys/types.h>

namespace zarvo::renderer {

using Deadline = std::chrono::steady_clock::time_point;

// The deadline `timeout_seconds` from now; a time-out too large for the
// clock means no deadline.
Deadline deadline_after(std::uint64_t timeout_seconds);

// One started program. It leads a process group of its own (its id is the
// program's), which every process it starts joins unless it leaves it.
// Once the program has ended it stays unreaped until the run is over: the
// group id cannot be taken by an unrelated process while the group is
// still to be killed, by the run or by a process that must end at once.
struct ChildProcess {
  // Made by start_program alone: the group was in the ending's hands
  // (`at_end`) before anything could stop the process.
  ChildProcess(pid_t pid, files::Descriptor handle, cleanup::LastKill at_end) noexcept;

  pid_t pid;
  // The program's process handle, readable once it has ended; invalid
  // where the system gives none, and its end is then asked after pauses.
  files::Descriptor handle;
  std::optional<int> status; // the wait status once known
  files::Descriptor input;   // our end of its standard input, where the run gives one
  bool reaped = false;
  cleanup::LastKill at_end; // the group, killed if this process must end at once
};

// What to start: a program without a slash is searched on PATH; one with a
// slash is a path (made absolute against this process's working folder, so
// that a working folder of its own does not change what runs). Each of the
// three descriptors is given to the program as its standard input, output
// and error; -1 stands for the null device. The environment is inherited;
// the signal mask starts empty, SIGPIPE at its default, and the signals
// that stop this process (SIGINT, SIGTERM, SIGHUP) at their defaults unless
// this process was started with them ignored. Nothing of the start changes
// this process's own handlers or mask. The program starts in a new process
// group that it leads, and is killed by the system if the thread that
// started it ends first, however this process ends. From the first start
// on, this process adopts the orphans of its descendants (descendants.h),
// so that it can look at and reap a group itself.
struct ProgramStart {
  const std::string &program;
  const std::vector<std::string> &arguments;
  std::optional<std::filesystem::path> working_folder;
  int stdin_fd = -1;
  int stdout_fd = -1;
  int stderr_fd = -1;
};

// A handle on the process `pid`, readable once it has ended; an invalid
// descriptor where the system gives none (a kernel before 5.3, a container
// that refuses the call, no descriptor left), and its end is then asked
// after instead.
files::Descriptor process_handle(pid_t pid);

// Gives the started program, its group in the ending's hands before a
// stop that came while it started is handled: this thread's signals wait
// meanwhile, and another thread's stop waits for the start's step.
std::expected<ChildProcess, std::error_code> start_program(const ProgramStart &start);

// Closes the child's standard input, kills its whole process group and
// reaps the child and every process of the group, then collects whatever
// else this process adopted and has ended (collect_adopted); ends every
// run after the start, the successful ones too. What the program started
// and left in its group goes with it; a process that made a session or
// group of its own is out of reach and may outlive the run, and is
// collected by a later run once it has ended. Nothing is killed once the
// child has been reaped.
void kill_and_reap(ChildProcess &child);

} // namespace zarvo::renderer
