// Test support: system calls that fail on demand. Some faults cannot be
// made to happen on a file system a test can make (a read of a regular file
// that fails, a status that cannot be read), yet the code must meet them
// as they are. A check of what it does then runs in a forked child whose
// seccomp filter fails the calls named with the error given; every other
// call runs as usual. The child's answer comes back as text, as
// GoogleTest's assertions made in a child never reach the parent; where no
// filter can be installed, it starts with "skip: " and says why.
#pragma once

#include "src/files/testing/unprivileged.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

namespace zarvo::files::testing {

// Makes every later call of the process named in `calls` fail with
// `error`; a failure text, or nothing.
inline std::string fail_calls(std::initializer_list<long> calls, int error) {
  std::vector<sock_filter> program;
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  // Each call that matches jumps over the rest to the failure at the end.
  const auto count = static_cast<unsigned char>(calls.size());
  unsigned char index = 0;
  for (const long call : calls) {
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call),
                               static_cast<unsigned char>(count - index), 0));
    ++index;
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  program.push_back(
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & 0xffff)));
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) != 0) {
    return "skip: no seccomp filter can be installed here: " + std::string(std::strerror(errno));
  }
  return {};
}

// Runs `check` (a callable giving a std::string) in a child process where
// the calls named in `calls` fail with `error`; its text.
template <class Check>
std::string with_failing_calls(std::initializer_list<long> calls, int error, Check &&check) {
  int answer[2];
  if (::pipe(answer) != 0) {
    return system_failure("could not make a pipe");
  }
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(answer[0]);
    std::string text = fail_calls(calls, error);
    if (text.empty()) {
      try {
        text = check();
      } catch (const std::exception &thrown) {
        text = std::string("the check threw: ") + thrown.what();
      }
    }
    [[maybe_unused]] const ssize_t written = ::write(answer[1], text.data(), text.size());
    // No exit handlers: they belong to the test program that the parent
    // goes on running.
    ::_exit(0);
  }
  ::close(answer[1]);
  std::string seen = read_to_end(answer[0]);
  ::close(answer[0]);
  ::waitpid(child, nullptr, 0);
  return seen;
}

} // namespace zarvo::files::testing
