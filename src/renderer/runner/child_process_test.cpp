#include "src/renderer/runner/child_process.h"
#include "src/renderer/runner/wait.h"

#include "src/files/system_io.h"
#include "src/renderer/testing/processes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace zarvo::renderer {
namespace {

// Reads one line from `fd`, blocking until it is there.
std::string line_from(int fd) {
  std::string line;
  char c = 0;
  while (::read(fd, &c, 1) == 1 && c != '\n') {
    line += c;
  }
  return line;
}

// A started program whose standard output comes into `output`, which the
// caller closes.
struct WithOutput {
  std::expected<ChildProcess, std::error_code> child;
  int output = -1;
};

WithOutput start_with_output(const std::string &program,
                             const std::vector<std::string> &arguments) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) {
    return {std::unexpected(files::last_error()), -1};
  }
  auto child = start_program({.program = program,
                              .arguments = arguments,
                              .working_folder = std::nullopt,
                              .stdin_fd = -1,
                              .stdout_fd = pipe[1],
                              .stderr_fd = -1});
  ::close(pipe[1]);
  return {std::move(child), pipe[0]};
}

TEST(ChildProcess, ATimeoutKillsEveryProcessOfTheProgramsGroup) {
  // The background process is started before its id is printed, so once
  // the line is read the group has two members.
  auto [child, output] = start_with_output("sh", {"-c", "sleep 100 & echo $!; sleep 100"});
  ASSERT_TRUE(child);
  const std::string left = line_from(output);
  ::close(output);
  ASSERT_FALSE(left.empty());
  ASSERT_FALSE(testing::no_such_process(-child->pid));

  const auto status = wait_renderer_with_timeout(*child, {}, 1, std::chrono::steady_clock::now());
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "renderer exceeded its 1-second timeout");
  EXPECT_TRUE(child->reaped);
  EXPECT_TRUE(testing::no_such_process(static_cast<pid_t>(std::stol(left))));
  EXPECT_TRUE(testing::no_such_process(-child->pid));
}

extern "C" void handle_nothing(int) {}

using Handler = void (*)(int);

// Sets a signal's handler for the life of the object, and puts back the one
// before.
class SignalHandler {
public:
  SignalHandler(int signal, Handler handler) : signal_(signal) {
    struct sigaction action {};
    action.sa_handler = handler;
    ::sigaction(signal_, &action, &before_);
  }
  ~SignalHandler() { ::sigaction(signal_, &before_, nullptr); }
  SignalHandler(const SignalHandler &) = delete;
  SignalHandler &operator=(const SignalHandler &) = delete;

private:
  int signal_;
  struct sigaction before_ {};
};

Handler handler_of(int signal) {
  struct sigaction now {};
  ::sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

// The set of a line "<name>:\t<hex>" of a process's status, as a mask of
// bits for signals 1 to 64.
std::uint64_t status_set(const std::string &status, const std::string &name) {
  const std::size_t at = status.find("\n" + name + ":\t");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << name << " in\n" << status;
    return 0;
  }
  return std::stoull(status.substr(at + name.size() + 3), nullptr, 16);
}

constexpr std::uint64_t bit(int signal) {
  return std::uint64_t{1} << (signal - 1);
}

// What the program finds, whatever this process did with the signals:
// nothing blocked, SIGPIPE and the stop signals at their defaults, except a
// stop signal ignored here, which stays ignored; and this process keeps
// its own handlers and mask.
TEST(ChildProcess, AProgramStartsWithDefaultSignalsButKeepsAnIgnoredStopSignal) {
  struct Case {
    Handler interrupt, terminate, hang_up;
    std::uint64_t ignored; // of the four, in the program
  };
  const Case cases[] = {
      {handle_nothing, handle_nothing, handle_nothing, 0},
      {SIG_IGN, handle_nothing, SIG_DFL, bit(SIGINT)},
      {SIG_DFL, SIG_IGN, SIG_IGN, bit(SIGTERM) | bit(SIGHUP)},
  };
  for (const Case &c : cases) {
    const SignalHandler pipe_signal(SIGPIPE, SIG_IGN);
    const SignalHandler interrupt(SIGINT, c.interrupt);
    const SignalHandler terminate(SIGTERM, c.terminate);
    const SignalHandler hang_up(SIGHUP, c.hang_up);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigset_t before;
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &before), 0);

    auto [child, output] = start_with_output("cat", {"/proc/self/status"});
    sigset_t after;
    ::pthread_sigmask(SIG_SETMASK, &before, &after);
    std::string status;
    for (char buffer[4096];;) {
      const ssize_t got = ::read(output, buffer, sizeof buffer);
      if (got <= 0) {
        break;
      }
      status.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(output);
    ASSERT_TRUE(child);
    kill_and_reap(*child);

    const std::uint64_t four = bit(SIGPIPE) | bit(SIGINT) | bit(SIGTERM) | bit(SIGHUP);
    EXPECT_EQ(status_set(status, "SigIgn") & four, c.ignored) << status;
    EXPECT_EQ(status_set(status, "SigBlk"), 0U) << status;
    EXPECT_EQ(handler_of(SIGPIPE), SIG_IGN);
    EXPECT_EQ(handler_of(SIGINT), c.interrupt);
    EXPECT_EQ(handler_of(SIGTERM), c.terminate);
    EXPECT_EQ(handler_of(SIGHUP), c.hang_up);
    EXPECT_EQ(sigismember(&after, SIGUSR1), 1);
    EXPECT_EQ(sigismember(&after, SIGINT), sigismember(&before, SIGINT));
  }
}

} // namespace
} // namespace zarvo::renderer
