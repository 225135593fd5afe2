// The real binary stopped while it runs: by Ctrl-C (SIGINT to its process
// group, as a terminal sends it), by SIGTERM, by SIGHUP as its terminal
// closes, and killed outright. No
// renderer program outlives it, and a stop signal that it was started with
// ignored stays ignored.
#include "src/files/testing/bounded_wait.h"
#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace zarvo::e2e {
namespace {

namespace fs = std::filesystem;
using files::testing::TempTree;

// A site of one page, which runs the stream renderer `script` through
// /bin/sh, with the path of the named pipe `report` as its first parameter,
// when a script is given.
void write_site(TempTree &tree, const std::string &script = {}, const fs::path &report = {}) {
  std::string config = "[site]\n"
                       "origin = \"https://example.org\"\n"
                       "time_zone = \"UTC\"\n"
                       "[i18n]\n"
                       "default_locale = \"en\"\n"
                       "locales.en.direction = \"ltr\"\n";
  std::string body = "Before.\n";
  if (!script.empty()) {
    config += "[renderers.slow]\n"
              "protocol = \"stream\"\n"
              "program = \"/bin/sh\"\n"
              "timeout_seconds = 3600\n"
              "cache_identity = \"slow-1\"\n"
              "inputs = [\"body\"]\n"
              "result = \"html\"\n"
              "block.arguments = [\"-c\", \"" +
              script + "\", \"sh\", \"" + report.native() + "\"]\n";
    body += "\n:::render[slow]\nbody\n:::\n";
  }
  tree.file("site/zarvo.toml", config);
  tree.file("site/content/en/index.page",
            "template = \"page.html\"\ntitle = \"Home\"\ncontent.body = \"index.md\"\n");
  tree.file("site/content/en/index.md", body);
  tree.file("site/templates/page.html", "<head></head>{{ markdown(content=\"body\") }}");
}

// The binary started as a shell starts a job: in a process group of its
// own, with `ignored` signals ignored, its standard output on a pipe.
struct Job {
  pid_t pid = -1;
  int out = -1;

  Job(const std::vector<std::string> &args, const std::vector<int> &ignored) {
    int pipe[2];
    EXPECT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    std::vector<char *> argv{const_cast<char *>(ZARVO_BINARY)};
    for (const std::string &arg : args) {
      argv.push_back(const_cast<char *>(arg.c_str()));
    }
    argv.push_back(nullptr);
    std::fflush(nullptr);
    pid = ::fork();
    if (pid == 0) {
      ::setpgid(0, 0);
      ::dup2(pipe[1], 1);
      for (const int signal : ignored) {
        ::signal(signal, SIG_IGN);
      }
      ::execv(ZARVO_BINARY, argv.data());
      ::_exit(127);
    }
    ::setpgid(pid, pid);
    ::close(pipe[1]);
    out = pipe[0];
  }
  ~Job() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    ::close(out);
  }

  // The next line the binary prints, waiting for it within the bound; what
  // came before the bound passed, marked, if no whole line did.
  std::string line() const {
    std::string text;
    char c = 0;
    for (;;) {
      if (!files::testing::readable_within_bound(out)) {
        return text + " (no end of line within the bound)";
      }
      if (::read(out, &c, 1) != 1 || c == '\n') {
        return text;
      }
      text += c;
    }
  }

  // Sends `signal` to the binary, or to its process group, while it is
  // this test's to signal: never once it has been waited for, when its
  // number is gone (and -1 would name every process there is).
  bool send(int signal, bool to_group = false) const {
    return pid > 0 && ::kill(to_group ? -pid : pid, signal) == 0;
  }

  // How it ended, waiting for it within the bound.
  std::optional<int> wait() {
    const std::optional<int> status = files::testing::wait_for_child(pid);
    if (status) {
      pid = -1;
    }
    return status;
  }
};

bool ended_by(std::optional<int> status, int signal) {
  return status && WIFSIGNALED(*status) && WTERMSIG(*status) == signal;
}

// The process ids the renderer script wrote into the named pipe `report`,
// once it writes them, within the bound.
std::vector<pid_t> reported(const fs::path &report) {
  const int fd = ::open(report.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // A writer of the test's own keeps the pipe from reading as closed
  // before the script opens it.
  const int keep = ::open(report.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  std::string text;
  while (text.find('\n') == std::string::npos && files::testing::readable_within_bound(fd)) {
    char buffer[64];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(keep);
  ::close(fd);
  std::istringstream words(text);
  std::vector<pid_t> pids;
  for (pid_t pid = 0; words >> pid;) {
    pids.push_back(pid);
  }
  return pids;
}

// Waits, within the bound, until the process `pid` has ended, and how:
// orphans of the binary come to this process, which adopts them (see the
// tests). -1 where the binary reaped it already.
std::optional<int> wait_for_end(pid_t pid) {
  const std::optional<int> status = files::testing::wait_for_child(pid);
  if (!status && ::kill(pid, 0) != 0 && errno == ESRCH) {
    return -1;
  }
  return status;
}

bool killed(std::optional<int> status) {
  return status == -1 || ended_by(status, SIGKILL);
}

TEST(Stop, CtrlCEndsTheBuildByTheSignalAndEveryProcessOfItsRenderers) {
  using files::testing::status_text;
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    TempTree tree;
    const fs::path report = tree / "report";
    ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0);
    write_site(tree, "sleep 100000 & echo $$ $! > \\\"$1\\\"; wait", report);
    Job job({"--allow-external-renderers", "--root", (tree / "site").native()}, {});
    const std::vector<pid_t> pids = reported(report);
    ASSERT_EQ(pids.size(), 2u);
    // What a terminal sends reaches the binary's group, not its renderer's;
    // a supervisor's SIGTERM reaches the binary alone.
    ASSERT_TRUE(job.send(signal, signal != SIGTERM));
    const std::optional<int> status = job.wait();
    EXPECT_TRUE(ended_by(status, signal)) << status_text(status);
    for (const pid_t pid : pids) {
      const std::optional<int> ended = wait_for_end(pid);
      EXPECT_TRUE(killed(ended)) << pid << ": " << status_text(ended);
    }
    EXPECT_FALSE(fs::exists(tree / "site/.zarvo"));
  }
}

TEST(Stop, ABinaryKilledOutrightTakesItsRendererProgramWithIt) {
  using files::testing::status_text;
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  TempTree tree;
  const fs::path report = tree / "report";
  ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0);
  write_site(tree, "echo $$ > \\\"$1\\\"; exec sleep 100000", report);
  Job job({"--allow-external-renderers", "--root", (tree / "site").native()}, {});
  const std::vector<pid_t> pids = reported(report);
  ASSERT_EQ(pids.size(), 1u);
  ASSERT_TRUE(job.send(SIGKILL));
  const std::optional<int> status = job.wait();
  EXPECT_TRUE(ended_by(status, SIGKILL)) << status_text(status);
  const std::optional<int> ended = wait_for_end(pids.front());
  EXPECT_TRUE(killed(ended)) << status_text(ended);
}

// Whether the process `pid` ignores `signal`, as the system tells: an
// ignored signal is dropped as it is sent, so that nothing of it can come
// after the kill that sent it.
bool ignores(pid_t pid, int signal) {
  const std::string status = files::testing::read_file("/proc/" + std::to_string(pid) + "/status");
  const std::size_t at = status.find("SigIgn:");
  return at != std::string::npos &&
         ((std::stoull(status.substr(at + 7), nullptr, 16) >> (signal - 1)) & 1) != 0;
}

// The status line and headers of the answer to a GET of "/" from the server
// at the address that `serving` ("Serving http://127.0.0.1:<port>/") names,
// each read waiting within the bound; what came, marked, where the answer
// did not.
std::string head_of_root(const std::string &serving) {
  const std::size_t colon = serving.rfind(':');
  const int port = colon == std::string::npos ? 0 : std::atoi(serving.c_str() + colon + 1);
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
          static_cast<ssize_t>(request.size())) {
    const std::string failed = std::string("(no request to port ") + std::to_string(port) + ": " +
                               std::strerror(errno) + ")";
    ::close(fd);
    return failed;
  }
  std::string text;
  while (text.find("\r\n\r\n") == std::string::npos) {
    char buffer[4096];
    if (!files::testing::readable_within_bound(fd)) {
      text += " (no whole answer within the bound)";
      break;
    }
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) {
      text += " (closed)";
      break;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text.substr(0, text.find("\r\n\r\n"));
}

// Started with SIGINT ignored, as a non-interactive shell starts a job in
// the background, the server goes on serving after SIGINT, and started with
// SIGHUP ignored, as nohup starts it, after SIGHUP; SIGTERM still ends it.
// All along, the system knows it by the name it was started by.
TEST(Stop, AServerStartedWithAStopSignalIgnoredKeepsServingAfterIt) {
  using files::testing::status_text;
  for (const int ignored : {SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(ignored));
    TempTree tree;
    write_site(tree);
    Job job({"serve", "--root", (tree / "site").native(), "--port", "24600"}, {ignored});
    const std::string serving = job.line();
    ASSERT_TRUE(serving.starts_with("Serving http://")) << serving;
    EXPECT_EQ(files::testing::read_file("/proc/" + std::to_string(job.pid) + "/comm"), "zarvo\n");
    ASSERT_TRUE(ignores(job.pid, ignored));
    ASSERT_TRUE(job.send(ignored));
    const std::string answer = head_of_root(serving);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 ")) << answer;
    ASSERT_TRUE(job.send(SIGTERM));
    const std::optional<int> status = job.wait();
    EXPECT_TRUE(ended_by(status, SIGTERM)) << status_text(status);
  }
}

} // namespace
} // namespace zarvo::e2e
