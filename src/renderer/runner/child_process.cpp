#include "src/renderer/runner/child_process.h"

#include "src/files/system_io.h"
#include "src/renderer/detail/file_io.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace zarvo::renderer {
namespace {

// Owns the spawn attributes and file actions for one start.
struct SpawnSetup {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attributes{};
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

void give_descriptor(SpawnSetup &setup, int fd, int target) {
  if (fd >= 0) {
    posix_spawn_file_actions_adddup2(&setup.actions, fd, target);
  } else {
    posix_spawn_file_actions_addopen(&setup.actions, target, "/dev/null",
                                     target == 0 ? O_RDONLY : O_WRONLY, 0);
  }
}

// This process ignores SIGPIPE; the program must not inherit that.
void reset_signals(SpawnSetup &setup) {
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigset_t empty;
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  posix_spawnattr_setsigmask(&setup.attributes, &empty);
}

// A group of its own lets a time-out reach whatever the program started.
void start_group(SpawnSetup &setup) {
  posix_spawnattr_setpgroup(&setup.attributes, 0);
}

std::string resolved_program(const std::string &program) {
  if (program.find('/') == std::string::npos || program.front() == '/') {
    return program;
  }
  std::error_code ignored;
  const auto absolute = std::filesystem::absolute(program, ignored);
  return ignored ? program : absolute.string();
}

// The wait status of a child that has ended, without reaping it; nothing
// while it runs.
std::expected<std::optional<int>, std::error_code> ended_status(pid_t pid) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    if (errno != EINTR) {
      return std::unexpected(files::last_error());
    }
  }
  if (info.si_pid == 0) {
    return std::nullopt;
  }
  switch (info.si_code) {
  case CLD_EXITED:
    return W_EXITCODE(info.si_status, 0);
  case CLD_DUMPED:
    return info.si_status | WCOREFLAG;
  default:
    return info.si_status;
  }
}

// Reaps every process of the group, the child included, until none is left
// to wait for. Killed processes whose parent dies with them are adopted by
// this process (see adopt_orphans), so the group's orphans are among them.
// A child that has moved to another group is reaped on its own.
void reap_group(ChildProcess &child) {
  const auto reaped = [&](int status) {
    child.reaped = true;
    child.status = child.status.value_or(status);
  };
  int status = 0;
  for (pid_t ended; (ended = ::waitpid(-child.pid, &status, 0)) >= 0 || errno == EINTR;) {
    if (ended == child.pid) {
      reaped(status);
    }
  }
  if (!child.reaped) {
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    reaped(status);
  }
}

// Orphans of a renderer program come to this process rather than to the
// system's first process, which may reap them late or never: a killed
// group is then gone as soon as it has been waited for.
void adopt_orphans() {
  static const bool adopting = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
  (void)adopting;
}

} // namespace

Deadline deadline_after(std::uint64_t timeout_seconds) {
  const auto now = std::chrono::steady_clock::now();
  const auto room = std::chrono::duration_cast<std::chrono::seconds>(Deadline::max() - now);
  if (timeout_seconds >= static_cast<std::uint64_t>(room.count())) {
    return Deadline::max();
  }
  return now + std::chrono::seconds(timeout_seconds);
}

std::expected<pid_t, std::error_code> start_program(const ProgramStart &start) {
  SpawnSetup setup;
  give_descriptor(setup, start.stdin_fd, 0);
  give_descriptor(setup, start.stdout_fd, 1);
  give_descriptor(setup, start.stderr_fd, 2);
  if (start.working_folder) {
    posix_spawn_file_actions_addchdir_np(&setup.actions, start.working_folder->c_str());
  }
  reset_signals(setup);
  start_group(setup);
  adopt_orphans();
  posix_spawnattr_setflags(&setup.attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  const std::string program = resolved_program(start.program);
  std::vector<char *> argv;
  argv.push_back(const_cast<char *>(start.program.c_str()));
  for (const std::string &argument : start.arguments) {
    argv.push_back(const_cast<char *>(argument.c_str()));
  }
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int error =
      posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
  if (error != 0) {
    return std::unexpected(std::error_code(error, std::generic_category()));
  }
  return pid;
}

std::string timeout_text(std::uint64_t timeout_seconds) {
  return "renderer exceeded its " + std::to_string(timeout_seconds) + "-second timeout";
}

void kill_and_reap(ChildProcess &child) {
  if (child.stdin_fd >= 0) {
    ::close(child.stdin_fd);
    child.stdin_fd = -1;
  }
  if (child.reaped) {
    return;
  }
  ::kill(-child.pid, SIGKILL);
  ::kill(child.pid, SIGKILL); // in case it has left its group
  reap_group(child);
}

std::expected<int, std::string>
wait_renderer_with_timeout(ChildProcess &child, std::uint64_t timeout_seconds, Deadline deadline) {
  for (;;) {
    if (child.status) {
      return *child.status;
    }
    auto ended = ended_status(child.pid);
    if (!ended) {
      return std::unexpected("could not wait for renderer: " + detail::error_text(ended.error()));
    }
    if (*ended) {
      child.status = **ended;
      return **ended;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      kill_and_reap(child);
      return std::unexpected(timeout_text(timeout_seconds));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

} // namespace zarvo::renderer
