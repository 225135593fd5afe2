// The real binary stopped at every system call of a kind that makes, moves
// or removes something, starts a process or a thread, opens or writes:
// strace sends the stop signal as the n-th such call begins, for every n
// (or every few n, for the calls a build makes most) until a build runs to
// its end. Whatever the moment, the build ends by the signal with the output
// folder whole (the previous output or the new one, which are the same
// here), and leaves nothing else: no record, no staging or backup folder, no
// temporary, no renderer cache temporary, no workspace session.
//
// strace counts calls per process, and takes the renderer programs out of
// the trace as they start (-b execve), so that no call of theirs is stopped
// but one: the start itself. That is the only execve the trace sees, the
// binary's own start coming before the trace begins; the signal sent there
// stops the program as it starts, and the build then fails, leaving what a
// stop leaves.
#include "src/files/testing/test_tree.h"
#include "tests/e2e/scratch_builds.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::e2e {
namespace {

namespace fs = std::filesystem;
using files::testing::read_file;
using files::testing::TempTree;

// How often an open and a write are stopped: as the kinds in the test say,
// but in a sanitizer build, where each run takes several times as long and
// the sanitizers' checks of memory write to a pipe of their own some 340
// times a build (against the build's own twenty writes), at a sample of
// them, so that its runs stay few; a plain build stops at the rest.
#ifdef __SANITIZE_ADDRESS__
constexpr int every_open = 6;
constexpr int every_write = 40;
#else
constexpr int every_open = 2;
constexpr int every_write = 1;
#endif

TEST(StopAnywhere, AStopAtAnyCallLeavesAWholeOutputAndNothingElse) {
  if (!strace_runs()) {
    GTEST_SKIP() << "strace cannot trace here";
  }
  // How a run whose n-th call was stopped ends.
  enum class Stopped { build, program };
  struct Calls {
    const char *names;
    int signal;
    const char *signal_name;
    // The stop comes at the first call and then at every `every`-th. A
    // build opens files some sixty times, and no step of it opens fewer
    // than two in a row (a renderer result's cache entry opens its
    // temporary and its index; the templates, their folder and the page),
    // so a stop at every second open still falls in each step; the other
    // kinds stop at every write, rename and removal between them.
    int every;
    Stopped stopped;
  };
  // One stop signal for each kind of call, so that each signal is seen
  // several times.
  const Calls kinds[] = {
      {"mkdir,mkdirat", SIGINT, "INT", 1, Stopped::build},
      {"unlink,unlinkat", SIGTERM, "TERM", 1, Stopped::build},
      {"rename,renameat,renameat2", SIGHUP, "HUP", 1, Stopped::build},
      {"clone", SIGTERM, "TERM", 1, Stopped::build},  // a renderer program's start
      {"clone3", SIGHUP, "HUP", 1, Stopped::build},   // a thread's start
      {"execve", SIGINT, "INT", 1, Stopped::program}, // seen only in a renderer program
      {"write", SIGTERM, "TERM", every_write, Stopped::build},
      {"openat", SIGINT, "INT", every_open, Stopped::build},
  };
  for (const bool quick : {false, true}) {
    TempTree tree;
    write_renderer_site(tree);
    const fs::path site = tree / "site";
    const fs::path temporary = tree.folder("tmp");
    std::vector<std::string> build = {ZARVO_BINARY, "--root", site.native(),
                                      "--allow-external-renderers", "--refresh-renderers"};
    if (quick) {
      build.push_back("--quick");
    }
    ASSERT_EQ(run_quietly(build, temporary), 0);
    const std::string whole = read_file(site / "public/index.html");
    ASSERT_NE(whole.find("<p>HELLO</p><p>world</p>"), std::string::npos) << whole;
    for (const Calls &kind : kinds) {
      // The calls a build makes are some dozens; a build that never ends
      // before this many stops is a fault of its own.
      constexpr int most = 2000;
      int n = 1;
      for (; n <= most; n += kind.every) {
        SCOPED_TRACE(std::string(quick ? "quick, " : "full, ") + kind.names + " #" +
                     std::to_string(n));
        std::vector<std::string> traced = {"strace",
                                           "-f",
                                           "-b",
                                           "execve",
                                           "-qq",
                                           "-o",
                                           "/dev/null",
                                           "-e",
                                           std::string("inject=") + kind.names + ":signal=" +
                                               kind.signal_name + ":when=" + std::to_string(n)};
        traced.insert(traced.end(), build.begin(), build.end());
        const int status = run_quietly(traced, temporary);
        EXPECT_EQ(leftovers(site, temporary), std::vector<std::string>{});
        EXPECT_EQ(read_file(site / "public/index.html"), whole);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
          break; // the n-th call never came
        }
        if (kind.stopped == Stopped::program) {
          ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        } else {
          ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == kind.signal) << status;
        }
      }
      EXPECT_LT(n, most);
    }
  }
}

} // namespace
} // namespace zarvo::e2e
