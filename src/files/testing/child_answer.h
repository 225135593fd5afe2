// Test support: a check that runs in a forked child (as another user, in a
// mount namespace of its own, with system calls that fail), so that what it
// changes in its process never reaches the test program. GoogleTest's
// assertions made in a child never reach the parent either, so the check
// describes what it saw in a text that comes back through a pipe, and the
// test compares the text.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

namespace zarvo::files::testing {

inline std::string system_failure(const std::string &what) {
  return what + ": " + std::strerror(errno);
}

inline std::string read_to_end(int pipe_end) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(pipe_end, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

// Runs `check` (a callable giving a std::string) in a forked child, and
// gives back its text, or a text telling why it could not run.
template <class Check> std::string answer_in_child(Check &&check) {
  int ends[2];
  if (::pipe(ends) != 0) {
    return system_failure("could not make a pipe");
  }
  // Output still buffered would otherwise be written by both processes.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    std::string failed = system_failure("could not start a child process");
    ::close(ends[0]);
    ::close(ends[1]);
    return failed;
  }
  if (child == 0) {
    ::close(ends[0]);
    std::string answer;
    try {
      answer = check();
    } catch (const std::exception &thrown) {
      answer = std::string("the check threw: ") + thrown.what();
    } catch (...) {
      answer = "the check threw";
    }
    std::string_view rest = answer;
    while (!rest.empty()) {
      const ssize_t put = ::write(ends[1], rest.data(), rest.size());
      if (put < 0 && errno == EINTR) {
        continue;
      }
      if (put < 0) {
        ::_exit(3);
      }
      rest.remove_prefix(static_cast<std::size_t>(put));
    }
    // No exit handlers: they belong to the test program that the parent
    // goes on running.
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string answer = read_to_end(ends[0]);
  ::close(ends[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      return system_failure("could not wait for the child process");
    }
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    answer += "\n(the child process ended abnormally, wait status " + std::to_string(status) + ")";
  }
  return answer;
}

} // namespace zarvo::files::testing
