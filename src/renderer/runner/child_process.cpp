#include "src/renderer/runner/child_process.h"

#include "src/cleanup/stop_signals.h"
#include "src/files/system_io.h"
#include "src/renderer/runner/descendants.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>
#include <utility>

extern char **environ;

// The C library's clone under the other name it exports. A sanitizer puts
// a function of its own in front of `clone` that takes the new process for
// a fork, and so changes what it knows of this process's threads in the
// memory the two share: ThreadSanitizer's then ends the process when it
// next starts a thread, or checks nothing more on this one.
extern "C" int __clone(int (*run)(void *), void *stack, int flags, void *argument, ...) noexcept;

namespace zarvo::renderer {
namespace {

// Between its start and the program the new process shares this process's
// memory, this thread's included, so it calls the system directly, as the C
// library's own spawn does: a library function, above all one that a
// sanitizer has put its own in front of, may keep what it does in that
// memory (the handlers it has set, the state of the thread) and so change
// it for this process. `syscall` keeps nothing; the errno it sets on a
// failure is this thread's, which waits meanwhile. Each argument goes as a
// whole register, as the system reads it. For the same reason no sanitizer
// instruments the code of the new process (ZARVO_IN_NEW_PROCESS):
// ThreadSanitizer would count on this thread a call entered and never
// left, and AddressSanitizer could take frames of its own for this thread.
#define ZARVO_IN_NEW_PROCESS [[gnu::no_sanitize("address", "thread")]]

template <typename Argument> ZARVO_IN_NEW_PROCESS long register_of(Argument argument) noexcept {
  if constexpr (std::is_pointer_v<Argument> || std::is_null_pointer_v<Argument>) {
    return reinterpret_cast<long>(argument);
  } else {
    return static_cast<long>(argument);
  }
}
template <typename... Arguments>
ZARVO_IN_NEW_PROCESS long system_call(long number, Arguments... arguments) noexcept {
  return ::syscall(number, register_of(arguments)...);
}

// The system's own sigaction, which rt_sigaction reads and writes: not the C
// library's, whose fields and signal set differ. Only the handler, first on
// every system, is read or set; every other field is zero, so that their
// order, which differs between systems, does not matter.
struct SystemSigaction {
  void (*handler)(int) = SIG_DFL;
  unsigned long flags = 0;
  void (*restorer)() = nullptr;
  std::uint64_t mask = 0;
};
// The size of the system's signal set: one bit for each of its 64 signals.
constexpr long system_signal_set_size = sizeof(std::uint64_t);

// The descriptor `fd` as the program's descriptor `target`, or the null
// device for -1.
ZARVO_IN_NEW_PROCESS bool give_descriptor(int fd, int target) noexcept {
  if (fd >= 0) {
    return fd == target ? system_call(SYS_fcntl, fd, F_SETFD, 0) == 0
                        : system_call(SYS_dup3, fd, target, 0) == target;
  }
  const long null =
      system_call(SYS_openat, AT_FDCWD, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY);
  if (null < 0) {
    return false;
  }
  if (null != target) {
    const bool moved = system_call(SYS_dup3, null, target, 0) == target;
    system_call(SYS_close, null);
    return moved;
  }
  return true;
}

// What the new process runs through up to the program, made before it
// starts: it shares this process's memory until then, so it may only make
// system calls (system_call), and write its failure into `error`.
struct Exec {
  std::vector<std::string> candidates; // the program's path, or each place on PATH
  std::vector<char *> argv;
  const char *working_folder = nullptr;
  int descriptors[3] = {-1, -1, -1};
  pid_t parent = 0;
  int error = 0; // set by the new process where it could not run the program
};

// The paths a program is looked for at, in order: as posix_spawnp and
// execvp look, the program itself when it holds a slash, else each folder of
// PATH (the system's default when PATH is unset; an empty entry is the
// working folder).
std::vector<std::string> candidates_of(const std::string &program) {
  if (program.find('/') != std::string::npos) {
    return {program};
  }
  const char *path = std::getenv("PATH");
  const std::string_view folders = path != nullptr ? path : "/bin:/usr/bin";
  std::vector<std::string> candidates;
  for (std::size_t at = 0; at <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', at), folders.size());
    const std::string_view folder = folders.substr(at, end - at);
    candidates.push_back(folder.empty() ? program : std::string(folder) + "/" + program);
    at = end + 1;
  }
  return candidates;
}

[[noreturn]] ZARVO_IN_NEW_PROCESS void fail_in_child(Exec &exec, int error) noexcept {
  exec.error = error;
  system_call(SYS_exit_group, 127);
  std::unreachable();
}

// The new process, up to the program: nothing here allocates, and nothing
// but system_call reaches the system.
ZARVO_IN_NEW_PROCESS int run_child(void *argument) noexcept {
  Exec &exec = *static_cast<Exec *>(argument);
  // Dies with the thread that started it, which waits for it, so that it
  // never outlives a process killed outright; where that thread is gone
  // already, it goes at once.
  if (system_call(SYS_prctl, PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) != 0 ||
      system_call(SYS_getppid) != exec.parent) {
    fail_in_child(exec, ESRCH);
  }
  system_call(SYS_setpgid, 0, 0);
  // SIGPIPE, which this process ignores, and SIGINT, SIGTERM and SIGHUP,
  // which it may handle to stop, start at their defaults; one of those
  // three that this process was started with ignored stays ignored for the
  // program too. They are set before the mask is emptied: a signal that
  // came meanwhile must not run this process's handler here.
  const SystemSigaction defaults;
  system_call(SYS_rt_sigaction, SIGPIPE, &defaults, nullptr, system_signal_set_size);
  for (const int signal : cleanup::stop_signal_numbers) {
    SystemSigaction current;
    if (system_call(SYS_rt_sigaction, signal, nullptr, &current, system_signal_set_size) == 0 &&
        current.handler != SIG_IGN) {
      system_call(SYS_rt_sigaction, signal, &defaults, nullptr, system_signal_set_size);
    }
  }
  const std::uint64_t none = 0;
  system_call(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, system_signal_set_size);
  for (int target = 0; target < 3; ++target) {
    if (!give_descriptor(exec.descriptors[target], target)) {
      fail_in_child(exec, errno);
    }
  }
  if (exec.working_folder != nullptr && system_call(SYS_chdir, exec.working_folder) != 0) {
    fail_in_child(exec, errno);
  }
  // As execvp looks, but without its second try of a file that is not a
  // program as a shell script, which posix_spawnp never made either.
  int error = ENOENT;
  bool denied = false;
  for (const std::string &candidate : exec.candidates) {
    system_call(SYS_execve, candidate.c_str(), exec.argv.data(), environ);
    error = errno;
    if (error == EACCES) {
      denied = true;
    } else if (error != ENOENT && error != ENOTDIR && error != ESTALE && error != ENODEV &&
               error != ETIMEDOUT) {
      break;
    }
  }
  fail_in_child(exec, denied && error != ENOEXEC ? EACCES : error);
}

#undef ZARVO_IN_NEW_PROCESS

// Enough for the system calls of run_child, which keeps nothing large.
constexpr std::size_t child_stack_size = std::size_t{64} << 10;

std::string resolved_program(const std::string &program) {
  if (program.find('/') == std::string::npos || program.front() == '/') {
    return program;
  }
  std::error_code ignored;
  const auto absolute = std::filesystem::absolute(program, ignored);
  return ignored ? program : absolute.string();
}

// Reaps every process of the group, the child included, until none is left
// to wait for. Killed processes whose parent dies with them are adopted by
// this process (descendants.h), so the group's orphans are among them.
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

} // namespace

Deadline deadline_after(std::uint64_t timeout_seconds) {
  const auto now = std::chrono::steady_clock::now();
  const auto room = std::chrono::duration_cast<std::chrono::seconds>(Deadline::max() - now);
  if (timeout_seconds >= static_cast<std::uint64_t>(room.count())) {
    return Deadline::max();
  }
  return now + std::chrono::seconds(timeout_seconds);
}

ChildProcess::ChildProcess(pid_t pid, files::Descriptor handle, cleanup::LastKill at_end) noexcept
    : pid(pid), handle(std::move(handle)), at_end(std::move(at_end)) {}

std::expected<ChildProcess, std::error_code> start_program(const ProgramStart &start) {
  // Refused, the look at a group fails in its run, which then reports it.
  (void)adopt_orphans();
  Exec exec;
  exec.candidates = candidates_of(resolved_program(start.program));
  exec.argv.push_back(const_cast<char *>(start.program.c_str()));
  for (const std::string &argument : start.arguments) {
    exec.argv.push_back(const_cast<char *>(argument.c_str()));
  }
  exec.argv.push_back(nullptr);
  if (start.working_folder) {
    exec.working_folder = start.working_folder->c_str();
  }
  exec.descriptors[0] = start.stdin_fd;
  exec.descriptors[1] = start.stdout_fd;
  exec.descriptors[2] = start.stderr_fd;
  exec.parent = ::getpid();
  // The new process runs on a stack of its own in this process's memory,
  // with this thread suspended until it runs the program or fails: no copy
  // of the memory of a large build is made, as a fork would make it. Every
  // signal waits meanwhile, since a handler run there would run on this
  // process's memory; the new process sets the signals as the program must
  // find them.
  void *stack = ::mmap(nullptr, child_stack_size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) {
    return std::unexpected(files::last_error());
  }
  // The group is named before it is made, and handed over before a stop
  // that came meanwhile is handled here; a stop that another thread takes
  // waits for the step that this begins.
  cleanup::LastKill at_end = cleanup::LastKill::before_start();
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  pid_t pid = -1;
  std::error_code started;
  {
    StartingProgram starting;
    pid = ::__clone(run_child, static_cast<char *>(stack) + child_stack_size,
                    CLONE_VM | CLONE_VFORK | SIGCHLD, &exec);
    if (pid < 0) {
      started = files::last_error();
    } else if (exec.error == 0) {
      starting.started(pid);
    } else {
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
  if (!started && exec.error == 0) {
    at_end.hold(pid);
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::munmap(stack, child_stack_size);
  if (started) {
    return std::unexpected(started);
  }
  if (exec.error != 0) {
    return std::unexpected(std::error_code(exec.error, std::generic_category()));
  }
  return ChildProcess(pid, process_handle(pid), std::move(at_end));
}

files::Descriptor process_handle(pid_t pid) {
  return files::Descriptor(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
}

void kill_and_reap(ChildProcess &child) {
  child.input = files::Descriptor();
  if (child.reaped) {
    return;
  }
  cleanup::kill_group(child.pid);
  // Killed: a process that must end at once has nothing left to kill here.
  child.at_end = cleanup::LastKill();
  reap_group(child);
  program_reaped(child.pid);
  collect_adopted();
}

} // namespace zarvo::renderer
