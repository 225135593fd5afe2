// Test support: system calls that fail on demand. Some faults cannot be
// made to happen on a file system a test can make (a read of a regular file
// that fails, a status that cannot be read), yet the code must meet them
// as they are. A check of what it does then runs in a forked child
// (child_answer.h) whose seccomp filter fails the calls named with the
// error given; every other call runs as usual. Where no filter can be
// installed, the answer starts with "skip: " and says why.
#pragma once

#include "src/files/testing/child_answer.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace zarvo::cleanup::testing {

// Makes every later call of the process named in `calls` fail with
// `error`; a failure text, or nothing. No calls change nothing.
inline std::string fail_calls(const std::vector<long> &calls, int error) {
  if (calls.empty()) {
    return {};
  }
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
std::string with_failing_calls(const std::vector<long> &calls, int error, Check &&check) {
  return files::testing::answer_in_child([&]() -> std::string {
    if (std::string failed = fail_calls(calls, error); !failed.empty()) {
      return failed;
    }
    return check();
  });
}

} // namespace zarvo::cleanup::testing
