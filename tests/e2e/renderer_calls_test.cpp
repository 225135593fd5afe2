// The real binary's renderer runs where the system refuses a call they
// make, refused by strace's fault injection. Without process handles
// (pidfd_open refused, as kernels before 5.3 and container profiles that do
// not know the call refuse it, or out of descriptors) the runs give the
// same page under both protocols, a result written after the program's end
// included. Where the look at a workspace program's group cannot be made,
// the run fails with the system's error rather than take a result that may
// be cut short, and caches nothing.
#include "src/files/testing/test_tree.h"
#include "tests/e2e/process.h"
#include "tests/e2e/scratch_builds.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace zarvo::e2e {
namespace {

namespace fs = std::filesystem;
using files::testing::read_file;
using files::testing::TempTree;

// The workspace program of the site (write_renderer_site): its result is
// written by a process that begins only once the program has ended, behind
// a FIFO that the program holds, and writes for a while.
constexpr std::string_view late_writer =
    "'-c', 'mkfifo gate; (read line < gate; printf \"<p>\"; head -c 200000 /dev/zero | "
    "tr \"\\\\0\" x; printf \"</p>\") > \"$1\" 2> /dev/null & exec 3> gate', 'sh', "
    "'{output_file}'";

// Where Debian installs strace, which the runs are started through.
constexpr const char *strace = "/usr/bin/strace";

bool can_trace() {
  return fs::exists(strace) && strace_runs();
}

struct Build {
  TempTree tree;
  fs::path site = tree / "site";

  Build() { write_renderer_site(tree, late_writer); }

  // A build of the site, under strace with `tampering` where it is given.
  ProcessResult run(const std::vector<std::string> &tampering, bool refresh = true) {
    std::vector<std::string> command;
    if (!tampering.empty()) {
      command = {strace, "-f", "-qq", "-o", "/dev/null"};
      command.insert(command.end(), tampering.begin(), tampering.end());
    }
    command.insert(command.end(),
                   {ZARVO_BINARY, "--root", site.native(), "--allow-external-renderers"});
    if (refresh) {
      command.push_back("--refresh-renderers");
    }
    // LeakSanitizer cannot look at a process that strace traces.
    std::vector<std::string> environment =
        environment_with(inherited_environment(),
                         {"TMPDIR=" + tree.folder("tmp").native(), "ASAN_OPTIONS=detect_leaks=0"});
    return run_process(command.front(), {command.begin() + 1, command.end()}, site, environment,
                       tree.folder("scratch"));
  }
};

TEST(RendererCalls, WithoutProcessHandlesRunsGiveTheSamePage) {
  if (!can_trace()) {
    GTEST_SKIP() << "strace cannot trace here";
  }
  Build plain;
  const ProcessResult built = plain.run({});
  ASSERT_EQ(built.status, 0) << built.err;
  const std::string page = read_file(plain.site / "public/index.html");
  ASSERT_NE(page.find("<p>HELLO</p><p>" + std::string(200000, 'x') + "</p>"), std::string::npos)
      << page.substr(0, 200);
  for (const char *refused :
       {"pidfd_open:error=ENOSYS", "pidfd_open:error=EPERM", "pidfd_open:error=EMFILE:when=2+"}) {
    Build build;
    const ProcessResult result = build.run({"-e", std::string("inject=") + refused});
    EXPECT_EQ(result.status, 0) << refused << "\n" << result.err;
    EXPECT_EQ(read_file(build.site / "public/index.html"), page) << refused;
  }
}

TEST(RendererCalls, AGroupThatCannotBeLookedAtFailsTheRunAndCachesNothing) {
  if (!can_trace()) {
    GTEST_SKIP() << "strace cannot trace here";
  }
  Build build;
  const ProcessResult failed =
      build.run({"-P", "/proc/self/task", "-e", "inject=openat:error=EMFILE"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("renderer failed: could not wait for renderer: Too many open files"),
            std::string::npos)
      << failed.err;
  EXPECT_FALSE(fs::exists(build.site / "public"));
  // Nothing cut short was cached: a build that takes what the cache holds
  // runs the program again, and gets its whole result.
  const ProcessResult again = build.run({}, false);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(read_file(build.site / "public/index.html").find(std::string(200000, 'x') + "</p>"),
            std::string::npos);
}

} // namespace
} // namespace zarvo::e2e
