#include "src/server/serve/serve.h"

#include "src/cleanup/stop_signals.h"
#include "src/diagnostics/report.h"
#include "src/files/testing/bounded_wait.h"
#include "src/files/testing/test_tree.h"
#include "src/server/testing/http_client.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zarvo::server {
namespace {

namespace fs = std::filesystem;
using testing::Client;
using BuildResult = std::expected<build::BuildOutcome, diagnostics::ErrorReport>;

// A site in `tree`: its root, with content/index.md.
fs::path make_site(files::testing::TempTree &tree) {
  tree.file("content/index.md", "hello");
  return tree.root();
}

// A stand-in for the build: publishes content/index.md as public/index.html,
// and fails when the content says "fail".
BuildResult copy_build(const fs::path &root, const build::BuildFlags &,
                       const build::RendererState *) {
  const std::string content = files::testing::read_file(root / "content/index.md");
  if (content.find("fail") != std::string::npos) {
    return std::unexpected(diagnostics::message_report("the content says fail"));
  }
  fs::create_directories(root / "public");
  std::ofstream(root / "public/index.html") << "<head></head>" << content;
  return build::BuildOutcome{"/", root / "public", std::nullopt, {root / ".zarvo/cache", nullptr}};
}

// Puts `text` in place of the contents of `path` with one write over the
// old bytes, then cuts what is left of them. The source watcher may start
// a batch at any notification, however late the next comes on a loaded
// machine: a file opened with truncation would be seen empty in between.
void overwrite(const fs::path &path, std::string_view text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << path;
  EXPECT_EQ(pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
  EXPECT_EQ(ftruncate(fd, static_cast<off_t>(text.size())), 0);
  close(fd);
}

ServeSettings loopback(std::uint16_t port) {
  ServeSettings settings;
  settings.host.bytes = {127, 0, 0, 1};
  settings.port = port;
  return settings;
}

TEST(ServeSite, StartUpFailuresEndTheCommandBeforeAnythingIsServed) {
  files::testing::TempTree tree;
  const fs::path root = make_site(tree);
  int builds = 0;
  const auto counting = [&](const fs::path &r, const build::BuildFlags &flags,
                            const build::RendererState *previous) {
    ++builds;
    EXPECT_EQ(r, root);
    EXPECT_EQ(previous, nullptr);
    EXPECT_FALSE(flags.quick);
    return copy_build(r, flags, previous);
  };

  ::testing::internal::CaptureStdout();
  auto missing = serve_site_with("no/such/root/..", loopback(1111), counting);
  EXPECT_EQ(missing.error()->message(), "could not resolve site root no/such/root/..");
  EXPECT_EQ(builds, 0);

  std::ofstream(root / "content/index.md") << "fail";
  auto failed = serve_site_with(root, loopback(1111), counting);
  EXPECT_EQ(diagnostics::render_report(*failed.error(), false), "the content says fail");
  EXPECT_EQ(builds, 1);

  std::ofstream(root / "content/index.md") << "fine";
  // 192.0.2.1 (documentation addresses) belongs to no machine.
  ServeSettings foreign = loopback(20000);
  foreign.host.bytes = {192, 0, 2, 1};
  auto bind = serve_site_with(root, foreign, counting);
  EXPECT_EQ(bind.error()->message(), "could not bind development server on 192.0.2.1:20000");
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "no Serving line";
}

// Reads an output stream of the child until a whole line has come, within
// the bound; what came, marked, where none did.
std::string read_line(int fd, std::string &buffer) {
  for (;;) {
    if (const std::size_t end = buffer.find('\n'); end != std::string::npos) {
      std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      return line;
    }
    if (!files::testing::readable_within_bound(fd)) {
      return "(no line within the bound) " + buffer;
    }
    char chunk[4096];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) {
      return "(closed) " + buffer;
    }
    buffer.append(chunk, static_cast<std::size_t>(got));
  }
}

// The names of the threads of process `pid`.
std::set<std::string> thread_names(pid_t pid) {
  std::set<std::string> names;
  for (const auto &task :
       fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    names.insert(name);
  }
  return names;
}

// The command in a child process, with its standard output (and error,
// given a second pipe) into pipes whose reading ends stay with the test.
// However the test ends, the server ends with it.
class ServerProcess {
public:
  explicit ServerProcess(const std::function<bool()> &serve) {
    if (pipe(out_) != 0 || pipe(err_) != 0) {
      return;
    }
    const pid_t parent = getpid();
    // What the test has printed but not yet written would otherwise be
    // written by the child too, into the pipe, ahead of the server's lines.
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      // A test run that ends this test before its end takes the server along.
      if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
        _exit(4);
      }
      dup2(out_[1], STDOUT_FILENO);
      dup2(err_[1], STDERR_FILENO);
      _exit(serve() ? 0 : 3);
    }
    close(out_[1]);
    close(err_[1]);
  }
  ~ServerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_[0]);
    close(err_[0]);
  }
  ServerProcess(const ServerProcess &) = delete;
  ServerProcess &operator=(const ServerProcess &) = delete;

  pid_t pid() const { return pid_; }
  std::string out_line() { return read_line(out_[0], out_buffer_); }
  std::string err_line() { return read_line(err_[0], err_buffer_); }
  // Waits until it has ended, within the bound; its wait status.
  std::optional<int> wait() {
    const std::optional<int> status =
        pid_ > 0 ? files::testing::wait_for_child(pid_) : std::nullopt;
    if (status) {
      pid_ = -1;
    }
    return status;
  }

private:
  pid_t pid_ = -1;
  int out_[2] = {-1, -1};
  int err_[2] = {-1, -1};
  std::string out_buffer_, err_buffer_;
};

// The whole command in a child process, which the test kills at the end:
// the first build, the Serving line, a page with its script, a source change
// that rebuilds and reaches an open event stream, and a failed rebuild.
TEST(ServeSite, ServesRebuildsAndAnnouncesNewGenerations) {
  files::testing::TempTree tree;
  const fs::path root = make_site(tree);
  HostAddress any_loopback;
  any_loopback.bytes = {127, 0, 0, 1};
  std::uint16_t start = 0;
  {
    auto probe = bind_first_free_port(any_loopback, 0);
    ASSERT_TRUE(probe.has_value());
    start = local_address(probe->fd.get())->port;
  }
  ServerProcess server(
      [&] { return serve_site_with(root, loopback(start), copy_build).has_value(); });
  ASSERT_GT(server.pid(), 0);

  const std::string serving = server.out_line();
  ASSERT_TRUE(serving.starts_with("Serving http://127.0.0.1:")) << serving;
  ASSERT_TRUE(serving.ends_with("/")) << serving;
  const auto port = static_cast<std::uint16_t>(std::stoul(serving.substr(25)));
  EXPECT_GE(port, start);

  Client page(port);
  ASSERT_TRUE(page.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
  const auto [head, body] = page.response();
  const std::string marker = "reload.js?generation=";
  const std::size_t at = body.find(marker);
  ASSERT_NE(at, std::string::npos) << head << body;
  EXPECT_TRUE(body.ends_with("</head>hello")) << body;
  const std::string generation =
      body.substr(at + marker.size(), body.find('"', at) - at - marker.size());

  Client events(port);
  ASSERT_TRUE(
      events.send("GET /__zarvo/events?generation=" + generation + " HTTP/1.1\r\nHost: x\r\n\r\n"));
  ASSERT_TRUE(events.read_until("\r\n\r\n"));

  overwrite(root / "content/index.md", "changed");
  const std::string next = std::to_string(std::stoull(generation) + 1);
  EXPECT_TRUE(events.read_until("data: {\"base_path\":\"/\",\"generation\":" + next + "}\n\n"))
      << events.pending();
  const std::string rebuilt = server.out_line();
  EXPECT_TRUE(rebuilt.ends_with("] Rebuilt site (changed content/index.md)")) << rebuilt;
  // The rebuild came from the source watcher, which names itself first.
  EXPECT_TRUE(thread_names(server.pid()).contains("zarvo-watcher"));
  Client again(port);
  ASSERT_TRUE(again.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
  EXPECT_TRUE(again.response().second.ends_with("</head>changed"));

  overwrite(root / "content/index.md", "fail");
  EXPECT_EQ(server.err_line(), "the content says fail");
}

// A server stopped by Ctrl-C, by its supervisor or by its terminal closing
// ends as the signal ends a process, and leaves nothing of what it made for the moment: its
// renderer workspace session is gone, and so is its build record, with the folders made for it.
TEST(ServeSite, StoppedBySignalItLeavesNoRecordAndNoSession) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    files::testing::TempTree tree;
    const fs::path root = tree.folder("site");
    const fs::path temporary = tree.folder("tmp");
    tree.file("site/zarvo.toml", "[i18n]\n"
                                 "default_locale = \"en\"\n"
                                 "locales.en.direction = \"ltr\"\n"
                                 "[renderers.diagram]\n"
                                 "protocol = \"workspace\"\n"
                                 "program = \"cp\"\n"
                                 "timeout_seconds = 30\n"
                                 "cache_identity = \"cp\"\n"
                                 "inputs = [\"body\"]\n"
                                 "input_extension = \"txt\"\n"
                                 "result = \"html\"\n"
                                 "block.arguments = [\"{input_file}\", \"{output_file}\"]\n");
    tree.file("site/content/en/index.page", "title = \"Home\"\ntemplate = \"page.html\"\n");
    tree.file("site/templates/page.html", "<head></head>{{ page.title }}");
    ServerProcess server([&] {
      setenv("TMPDIR", temporary.c_str(), 1);
      cleanup::end_on_stop_signals();
      return serve_site(root, loopback(0)).has_value();
    });
    ASSERT_GT(server.pid(), 0);
    const std::string serving = server.out_line();
    ASSERT_TRUE(serving.starts_with("Serving http://127.0.0.1:")) << serving;
    ASSERT_EQ(files::testing::names_in(root / ".zarvo/builds").size(), 1u);
    ASSERT_EQ(files::testing::names_in(temporary).size(), 1u) << "the session folder";

    ASSERT_EQ(kill(server.pid(), signal), 0);
    const std::optional<int> status = server.wait();
    EXPECT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == signal)
        << files::testing::status_text(status);
    EXPECT_FALSE(fs::exists(root / ".zarvo"));
    EXPECT_TRUE(files::testing::names_in(temporary).empty());
  }
}

} // namespace
} // namespace zarvo::server
