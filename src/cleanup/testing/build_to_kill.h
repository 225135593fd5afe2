// Test support: a build that a test kills while it holds what it made. It
// may run as the first process of a PID namespace of its own, as a build
// does as a container's entry point: its process id is 1 there, the id of
// a process that runs for every other build on the machine, so what it
// leaves behind must be known for a dead build's by something other than
// its process id.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace zarvo::cleanup::testing {

// Runs `make` in a process of its own, which then waits, holding what that
// made, until it is killed.
class BuildToKill {
public:
  enum class Start { running, no_namespace, failed };
  enum class Where { here, first_of_a_pid_namespace };

  // `make` answers whether it made everything; it may call ready() and
  // wait itself (as at a stop of the swap), or return and wait here.
  Start start(const std::function<bool()> &make, Where where) {
    int answers[2];
    int hold[2];
    if (::pipe2(answers, O_CLOEXEC) != 0 || ::pipe2(hold, O_CLOEXEC) != 0) {
      return Start::failed;
    }
    middle_ = ::fork();
    if (middle_ == 0) {
      ::close(answers[0]);
      ::close(hold[1]);
      run_middle(answers[1], hold[0], make, where);
    }
    ::close(answers[1]);
    ::close(hold[0]);
    hold_ = hold[1];
    char answer = 0;
    const bool read_one = ::read(answers[0], &answer, 1) == 1;
    ::close(answers[0]);
    if (read_one && answer == 'R') {
      return Start::running;
    }
    kill();
    return read_one && answer == 'N' ? Start::no_namespace : Start::failed;
  }

  // Kills it and returns once it has ended, with everything it held let go.
  void kill() {
    if (middle_ > 0) {
      ::close(hold_);
      ::waitpid(middle_, nullptr, 0);
      middle_ = -1;
    }
  }

  ~BuildToKill() { kill(); }

  // Called in the build once what it holds is made; never returns.
  [[noreturn]] static void ready() {
    tell(ready_fd, 'R');
    for (;;) {
      ::pause(); // the first process of a namespace ignores every signal but SIGKILL from outside
    }
  }

private:
  static void tell(int fd, char answer) {
    while (::write(fd, &answer, 1) < 0 && errno == EINTR) {
    }
  }

  // The middle process makes the namespace where asked, starts the build,
  // and kills it when the test lets go of the hold pipe.
  [[noreturn]] static void run_middle(int answers, int hold, const std::function<bool()> &make,
                                      Where where) {
    const bool own_namespace = where == Where::first_of_a_pid_namespace;
    if (own_namespace && ::unshare(CLONE_NEWPID) != 0 &&
        ::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) {
      tell(answers, 'N');
      ::_exit(1);
    }
    const pid_t first = ::fork();
    if (first == 0) {
      ::close(hold);
      ready_fd = answers;
      if ((!own_namespace || ::getpid() == 1) && make()) {
        ready();
      }
      tell(answers, 'F');
      ::_exit(1);
    }
    ::close(answers);
    char ignored;
    while (::read(hold, &ignored, 1) < 0 && errno == EINTR) {
    }
    if (first > 0) {
      ::kill(first, SIGKILL);
      ::waitpid(first, nullptr, 0);
    }
    ::_exit(0);
  }

  static inline int ready_fd = -1;
  pid_t middle_ = -1;
  int hold_ = -1;
};

} // namespace zarvo::cleanup::testing
