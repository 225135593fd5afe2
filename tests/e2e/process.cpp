#include "tests/e2e/process.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zarvo::e2e {
namespace {

std::string read_file(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

[[noreturn]] void exec_child(const std::filesystem::path &program,
                             const std::vector<std::string> &args, const std::filesystem::path &cwd,
                             const std::filesystem::path &out, const std::filesystem::path &err) {
  const int in_fd = open("/dev/null", O_RDONLY);
  const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in_fd < 0 || out_fd < 0 || err_fd < 0 || dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0 ||
      dup2(err_fd, 2) < 0 || chdir(cwd.c_str()) != 0) {
    _exit(127);
  }
  std::vector<char *> argv;
  argv.push_back(const_cast<char *>(program.c_str()));
  for (const std::string &arg : args) {
    argv.push_back(const_cast<char *>(arg.c_str()));
  }
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

// Waits for the child, killing it once `limit` has passed: a case whose
// program never ends (a server whose first build succeeds) must fail, not
// hang the whole run.
bool wait_with_limit(pid_t pid, int &wait_status, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    const pid_t done = waitpid(pid, &wait_status, WNOHANG);
    if (done == pid) {
      return true;
    }
    if (done < 0) {
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      return waitpid(pid, &wait_status, 0) == pid;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

} // namespace

ProcessResult run_process(const std::filesystem::path &program,
                          const std::vector<std::string> &args, const std::filesystem::path &cwd,
                          const std::filesystem::path &scratch) {
  const std::filesystem::path out = scratch / "stdout";
  const std::filesystem::path err = scratch / "stderr";
  const pid_t pid = fork();
  if (pid == 0) {
    exec_child(program, args, cwd, out, err);
  }
  ProcessResult result;
  int wait_status = 0;
  if (pid < 0 || !wait_with_limit(pid, wait_status, std::chrono::seconds(120))) {
    return result;
  }
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  result.out = read_file(out);
  result.err = read_file(err);
  return result;
}

} // namespace zarvo::e2e
