#include "src/server/serve/serve.h"

#include "src/diagnostics/report.h"
#include "src/files/testing/test_tree.h"
#include "src/server/testing/http_client.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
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

// Reads an output stream of the child until a whole line has come, however
// long that takes.
std::string read_line(int fd, std::string &buffer) {
  for (;;) {
    if (const std::size_t end = buffer.find('\n'); end != std::string::npos) {
      std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      return line;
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
  int out[2], err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  const pid_t parent = getpid();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A test run that ends this test before its end takes the server along.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
      _exit(4);
    }
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    auto result = serve_site_with(root, loopback(start), copy_build);
    _exit(result ? 0 : 3);
  }
  // However the test ends, the server ends with it.
  const struct Reaper {
    pid_t pid;
    ~Reaper() {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  } reaper{child};
  close(out[1]);
  close(err[1]);
  std::string out_buffer, err_buffer;

  const std::string serving = read_line(out[0], out_buffer);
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
  const std::string rebuilt = read_line(out[0], out_buffer);
  EXPECT_TRUE(rebuilt.ends_with("] Rebuilt site (changed content/index.md)")) << rebuilt;
  // The rebuild came from the source watcher, which names itself first.
  EXPECT_TRUE(thread_names(child).contains("zarvo-watcher"));
  Client again(port);
  ASSERT_TRUE(again.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
  EXPECT_TRUE(again.response().second.ends_with("</head>changed"));

  overwrite(root / "content/index.md", "fail");
  EXPECT_EQ(read_line(err[0], err_buffer), "the content says fail");

  close(out[0]);
  close(err[0]);
}

} // namespace
} // namespace zarvo::server
