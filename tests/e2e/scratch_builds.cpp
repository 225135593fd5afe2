/*
 * Makes a scratch site, runs a command on it in a child process and afterwards looks for what the
 * run left behind. The child changes its own environment, output and descriptor limit before it
 * executes the command, so the test process keeps its own. The parent waits within a bound and
 * passes on the raw wait status. The search for remains reads the same site and temporary folder,
 * so it belongs after the run has ended.
 */
#include "tests/e2e/scratch_builds.h"

#include "src/files/testing/bounded_wait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace zarvo::e2e {

namespace fs = std::filesystem;

void write_renderer_site(files::testing::TempTree &tree, std::string_view workspace_arguments) {
  tree.file("site/zarvo.toml",
            "[site]\n"
            "origin = \"https://example.org\"\n"
            "time_zone = \"UTC\"\n"
            "[i18n]\n"
            "default_locale = \"en\"\n"
            "locales.en.direction = \"ltr\"\n"
            "[renderers.shout]\n"
            "protocol = \"stream\"\n"
            "program = \"/bin/sh\"\n"
            "timeout_seconds = 3600\n"
            "cache_identity = \"shout-1\"\n"
            "inputs = [\"body\"]\n"
            "result = \"html\"\n"
            "block.arguments = ['-c', 'printf \"<p>\"; tr a-z A-Z; printf \"</p>\"']\n"
            "[renderers.copy]\n"
            "protocol = \"workspace\"\n"
            "program = \"/bin/sh\"\n"
            "timeout_seconds = 3600\n"
            "cache_identity = \"copy-1\"\n"
            "inputs = [\"body\"]\n"
            "input_extension = \"txt\"\n"
            "result = \"html\"\n"
            "block.arguments = [" +
                std::string(workspace_arguments) + "]\n");
  tree.file("site/content/en/index.page",
            "template = \"page.html\"\ntitle = \"Home\"\ncontent.body = \"index.md\"\n");
  tree.file("site/content/en/index.md",
            "Before.\n\n:::render[shout]\nhello\n:::\n\n:::render[copy]\nworld\n:::\n");
  tree.file("site/content/assets/app.css", "body{}");
  tree.file("site/templates/page.html", "<head></head>{{ markdown(content=\"body\") }}");
}

// Changes the calling process, so run_quietly calls it after the fork. The leak option is appended
// to what is set already: `abort_on_error=1` becomes `abort_on_error=1:detect_leaks=0`.
void set_traced_environment(const fs::path &temporary) {
  ::setenv("TMPDIR", temporary.c_str(), 1);
  // LeakSanitizer cannot look at a process that strace traces: in a
  // sanitizer build it would fail every run that ends by returning.
  const char *options = std::getenv("ASAN_OPTIONS");
  ::setenv("ASAN_OPTIONS",
           ((options != nullptr ? std::string(options) + ":" : std::string()) + "detect_leaks=0")
               .c_str(),
           1);
}

// The result is to be decoded with WIFEXITED and its kin: a command that cannot be executed shows
// as exit status 127.
int run_quietly(const std::vector<std::string> &command, const fs::path &temporary,
                std::optional<rlim_t> descriptors) {
  // The pointers borrow from `command`, which outlives their use, and execvp needs the closing
  // null.
  std::vector<char *> argv;
  for (const std::string &arg : command) {
    argv.push_back(const_cast<char *>(arg.c_str()));
  }
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    set_traced_environment(temporary);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::close(null);
    // Set after /dev/null is open, so the limit cannot refuse that open. It survives the exec, so
    // strace is held to it too when it is the command.
    if (descriptors) {
      const rlimit limit{*descriptors, *descriptors};
      ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  if (const std::optional<int> status = files::testing::wait_for_child(pid)) {
    return *status;
  }
  ::kill(pid, SIGKILL);
  // A non-fatal failure, so the killed child is still reaped below.
  ADD_FAILURE() << "still running after the bound: killed";
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

std::vector<std::string> leftovers(const fs::path &site, const fs::path &temporary) {
  std::vector<std::string> left;
  for (const auto &entry : fs::recursive_directory_iterator(site)) {
    const std::string name = entry.path().filename().native();
    // Only the entry's own name is tested, so a file inside a staging folder is listed just if its
    // name matches too. `.zarvo` alone does not match, as the prefix ends in a dash.
    if (name.find(".zarvo-") == 0 || name.find(".zarvo-staging-") != std::string::npos ||
        name.find(".zarvo-previous-") != std::string::npos ||
        name.find(".tmp-") != std::string::npos || name == "builds") {
      left.push_back(fs::relative(entry.path(), site).native());
    }
  }
  // Anything directly in the temporary folder counts, whatever its name.
  for (const auto &entry : fs::directory_iterator(temporary)) {
    left.push_back(entry.path().native());
  }
  // The marker is the output folder's own.
  std::erase(left, "public/.zarvo-output");
  return left;
}

// The shell's status is non-zero both when strace is not found and when it fails to trace.
bool strace_runs() {
  return std::system("strace -f -qq -o /dev/null true > /dev/null 2>&1") == 0;
}

} // namespace zarvo::e2e
