/*
 * Runs a program as a child process and hands back its exit status and all it wrote. The parent
 * prepares the argument and environment arrays, forks, polls until the child ends or its time is
 * up, and then reads the two stream files. The child redirects its streams, applies the limit and
 * the folder, and becomes the program. Files rather than pipes carry the output, so a child that
 * writes a lot does not block while the parent only waits.
 */
#include "tests/e2e/process.h"

#include "src/files/testing/test_tree.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace zarvo::e2e {

// The search goes on after the inserted text, so `to` may contain `from`: "a" to "aa" turns "aba"
// into "aabaa". `from` must not be empty, as an empty text is found at every position and the loop
// would not end.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t pos = text.find(from); pos != std::string::npos;
       pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
  return text;
}

std::vector<std::string> inherited_environment() {
  std::vector<std::string> entries;
  for (char **entry = environ; *entry != nullptr; ++entry) {
    entries.emplace_back(*entry);
  }
  return entries;
}

// Entries of `env` replace those of the same name and come last: A=1, B=2 with A=3 gives B=2, A=3.
std::vector<std::string> environment_with(const std::vector<std::string> &base,
                                          const std::vector<std::string> &env) {
  std::vector<std::string> entries;
  for (const std::string &entry : base) {
    const std::string_view name = std::string_view(entry).substr(0, entry.find('='));
    const bool replaced = std::any_of(env.begin(), env.end(), [&](const std::string &set) {
      // The "=" must follow at once, or setting PATHEXT would drop PATH.
      return set.starts_with(name) && set.size() > name.size() && set[name.size()] == '=';
    });
    if (!replaced) {
      entries.push_back(entry);
    }
  }
  entries.insert(entries.end(), env.begin(), env.end());
  return entries;
}

namespace {

// The pointers lead into `texts`, which must outlive them unchanged. The closing null is how
// execve finds the end.
std::vector<char *> pointers_to(const std::vector<std::string> &texts) {
  std::vector<char *> pointers;
  for (const std::string &text : texts) {
    pointers.push_back(const_cast<char *>(text.c_str()));
  }
  pointers.push_back(nullptr);
  return pointers;
}

[[noreturn]] void exec_child(const std::filesystem::path &program, char *const argv[],
                             char *const envp[], const std::filesystem::path &cwd,
                             const std::filesystem::path &out, const std::filesystem::path &err,
                             std::optional<unsigned long long> address_space_kib, pid_t parent) {
  // A run of the tests that is ended early takes the program along, such as
  // a server that should have stopped at start-up.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be written twice. The getppid test catches a parent that died before prctl
    // took effect.
    _exit(127);
  }
  if (address_space_kib) {
    const rlimit limit{*address_space_kib * 1024, *address_space_kib * 1024};
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
      _exit(127);
    }
  }
  const int in_fd = open("/dev/null", O_RDONLY);
  const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The folder changes last, after the stream files are open, so relative paths to those still
  // start from the parent's folder.
  if (in_fd < 0 || out_fd < 0 || err_fd < 0 || dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0 ||
      dup2(err_fd, 2) < 0 || chdir(cwd.c_str()) != 0) {
    _exit(127);
  }
  execve(program.c_str(), argv, envp);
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
      // The blocking wait after the kill reaps the child, so a timeout returns true and
      // run_process reports 128 + 9 = 137.
      kill(pid, SIGKILL);
      return waitpid(pid, &wait_status, 0) == pid;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

} // namespace

ProcessResult run_process(const std::filesystem::path &program,
                          const std::vector<std::string> &args, const std::filesystem::path &cwd,
                          const std::vector<std::string> &environment,
                          const std::filesystem::path &scratch,
                          std::optional<unsigned long long> address_space_kib) {
  const std::filesystem::path out = scratch / "stdout";
  const std::filesystem::path err = scratch / "stderr";
  // Made before the fork: the child only calls what is safe after one.
  std::vector<std::string> arg_texts{program.native()};
  arg_texts.insert(arg_texts.end(), args.begin(), args.end());
  const std::vector<char *> argv = pointers_to(arg_texts);
  const std::vector<char *> envp = pointers_to(environment);
  // Taken before the fork, for the child to compare with getppid.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    exec_child(program, argv.data(), envp.data(), cwd, out, err, address_space_kib, parent);
  }
  ProcessResult result;
  int wait_status = 0;
  if (pid < 0 || !wait_with_limit(pid, wait_status, std::chrono::seconds(120))) {
    return result;
  }
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  result.out = files::testing::read_file(out);
  result.err = files::testing::read_file(err);
  return result;
}

} // namespace zarvo::e2e
