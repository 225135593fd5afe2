// The new process of a program start shares this process's memory until the
// program runs, so whatever a library function keeps there would change it
// for this process: a sanitizer's function put in front of the C library's
// keeps the handlers that were set and its state of the thread, and its
// clone takes the new process for a fork. This test program puts functions
// of its own in front of the C library's, as a sanitizer does, each noting
// in that memory that it was reached during a start: none may be.
#include "src/renderer/runner/child_process.h"
#include "src/renderer/testing/clone_arguments.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdarg>
#include <dlfcn.h>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The functions stood in front of: clone, and those the new process once
// called before the program.
enum Function {
  clone_function,
  sigaction_function,
  sigprocmask_function,
  sigemptyset_function,
  getppid_function,
  setpgid_function,
  dup2_function,
  chdir_function,
  execve_function,
  exit_function,
  function_count,
};
constexpr std::array<const char *, function_count> function_names = {
    "clone",   "sigaction", "sigprocmask", "sigemptyset", "getppid",
    "setpgid", "dup2",      "chdir",       "execve",      "_exit",
};

// The C library's own, found before anything runs, so that a call from
// the new process needs no look-up.
std::array<void *, function_count> library_functions{};

__attribute__((constructor(101))) void find_library_functions() {
  for (std::size_t function = 0; function < function_count; ++function) {
    library_functions[function] = ::dlsym(RTLD_NEXT, function_names[function]);
  }
}

// Whether a start is underway, and one bit for each function reached
// meanwhile, by this process or the new one.
std::atomic<bool> starting{false};
std::atomic<unsigned> reached{0};

// Notes the call and gives the C library's function.
template <typename Signature> Signature *called(Function function) noexcept {
  if (starting.load()) {
    reached.fetch_or(1U << function);
  }
  return reinterpret_cast<Signature *>(library_functions[function]);
}

} // namespace

extern "C" {

int clone(int (*run)(void *), void *stack, int flags, void *argument, ...) noexcept {
  va_list rest;
  va_start(rest, argument);
  const zarvo::renderer::testing::CloneRest more = zarvo::renderer::testing::clone_rest(rest);
  va_end(rest);
  return called<zarvo::renderer::testing::Clone>(clone_function)(
      run, stack, flags, argument, more.parent_tid, more.tls, more.child_tid);
}

int sigaction(int signal, const struct sigaction *action, struct sigaction *before) noexcept {
  return called<int(int, const struct sigaction *, struct sigaction *)>(sigaction_function)(
      signal, action, before);
}

int sigprocmask(int how, const sigset_t *set, sigset_t *before) noexcept {
  return called<int(int, const sigset_t *, sigset_t *)>(sigprocmask_function)(how, set, before);
}

int sigemptyset(sigset_t *set) noexcept {
  return called<int(sigset_t *)>(sigemptyset_function)(set);
}

pid_t getppid() noexcept {
  return called<pid_t()>(getppid_function)();
}

int setpgid(pid_t pid, pid_t group) noexcept {
  return called<int(pid_t, pid_t)>(setpgid_function)(pid, group);
}

int dup2(int fd, int target) noexcept {
  return called<int(int, int)>(dup2_function)(fd, target);
}

int chdir(const char *path) noexcept {
  return called<int(const char *)>(chdir_function)(path);
}

int execve(const char *path, char *const argv[], char *const envp[]) noexcept {
  return called<int(const char *, char *const[], char *const[])>(execve_function)(path, argv, envp);
}

[[noreturn]] void _exit(int status) {
  called<void(int)>(exit_function)(status);
  __builtin_unreachable();
}

} // extern "C"

namespace zarvo::renderer {
namespace {

std::string reached_functions() {
  std::string names;
  for (std::size_t function = 0; function < function_count; ++function) {
    if ((reached.load() & (1U << function)) != 0) {
      names += std::string(names.empty() ? "" : " ") + function_names[function];
    }
  }
  return names;
}

// Every way the new process goes: its descriptors given as they are, moved
// and taken from the null device, a working folder of its own, a program
// that runs and one found nowhere.
TEST(ProgramStartCalls, AStartReachesNoFunctionInFrontOfTheLibrarysOwn) {
  for (const void *function : library_functions) {
    ASSERT_NE(function, nullptr);
  }
  const std::string shell = "sh";
  const std::vector<std::string> arguments = {"-c", "exit 0"};
  starting = true;
  auto ran = start_program({.program = shell,
                            .arguments = arguments,
                            .working_folder = "/",
                            .stdin_fd = -1,
                            .stdout_fd = 1,
                            .stderr_fd = 1});
  starting = false;
  ASSERT_TRUE(ran) << ran.error().message();
  int status = -1;
  ASSERT_EQ(::waitpid(ran->pid, &status, 0), ran->pid);
  EXPECT_EQ(status, 0);

  const std::string missing = "zarvo-test-no-such-program";
  const std::vector<std::string> none;
  starting = true;
  const auto failed = start_program({.program = missing,
                                     .arguments = none,
                                     .working_folder = std::nullopt,
                                     .stdin_fd = -1,
                                     .stdout_fd = -1,
                                     .stderr_fd = -1});
  starting = false;
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), std::errc::no_such_file_or_directory);

  EXPECT_EQ(reached_functions(), "");
}

} // namespace
} // namespace zarvo::renderer
