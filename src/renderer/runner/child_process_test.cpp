#include "src/renderer/runner/child_process.h"

#include "src/renderer/testing/processes.h"

#include <gtest/gtest.h>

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

TEST(ChildProcess, ATimeoutKillsEveryProcessOfTheProgramsGroup) {
  int pipe[2];
  ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
  const std::string shell = "sh";
  // The background process is started before its id is printed, so once
  // the line is read the group has two members.
  const std::vector<std::string> arguments = {"-c", "sleep 100 & echo $!; sleep 100"};
  auto pid = start_program({.program = shell,
                            .arguments = arguments,
                            .working_folder = std::nullopt,
                            .stdin_fd = -1,
                            .stdout_fd = pipe[1],
                            .stderr_fd = -1});
  ::close(pipe[1]);
  ASSERT_TRUE(pid);
  const std::string left = line_from(pipe[0]);
  ::close(pipe[0]);
  ASSERT_FALSE(left.empty());
  ASSERT_FALSE(testing::no_such_process(-*pid));

  ChildProcess child{*pid, std::nullopt, -1};
  const auto status = wait_renderer_with_timeout(child, 1, std::chrono::steady_clock::now());
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "renderer exceeded its 1-second timeout");
  EXPECT_TRUE(child.reaped);
  EXPECT_TRUE(testing::no_such_process(static_cast<pid_t>(std::stol(left))));
  EXPECT_TRUE(testing::no_such_process(-*pid));
}

} // namespace
} // namespace zarvo::renderer
