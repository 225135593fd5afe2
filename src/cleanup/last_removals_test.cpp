#include "src/cleanup/last_removals.h"

#include "src/cleanup/build_record.h"
#include "src/cleanup/ended_builds.h"
#include "src/cleanup/hold.h"
#include "src/cleanup/stop_signals.h"
#include "src/cleanup/testing/in_a_child.h"
#include "src/cleanup/testing/made_for_ending.h"
#include "src/cleanup/testing/records.h"
#include "src/files/testing/bounded_wait.h"
#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace zarvo::cleanup {
namespace {

namespace fs = std::filesystem;
using files::testing::TempTree;
using testing::in_a_child;
using testing::records_in;

constexpr const char *staging = ".public.zarvo-staging-1-0";

// A build's record naming a staging folder that it made and prepared for
// the ending, never released: the process ends first.
struct Prepared {
  BuildRecord *record;
  LastRemoval *last;
};

Prepared prepare(const fs::path &site) {
  auto *record = new BuildRecord(site);
  LastRemoval *last = testing::made_for_ending(*record, site, staging);
  files::testing::write_file(site / staging / "a/index.html", "x");
  return {record, last};
}

// The next build of the site, as the build driver starts it.
void next_build(const fs::path &site) {
  remove_what_ended_builds_left({.site_root = site,
                                 .output_dir = {"public"},
                                 .cache_dir = {".zarvo", "cache", "renderers", "v1"},
                                 .workspace_base = {}});
}

// Told to stop, the ending waits for the step under way and removes the
// folder after it; when memory has run out it passes over the folder, and
// the record that names it stays for the next build. Either way the owner's
// step had the folder to itself.
TEST(LastRemoval, TheEndingTakesAFolderOnlyBetweenItsOwnersSteps) {
  for (const bool wait : {true, false}) {
    SCOPED_TRACE(wait ? "told to stop" : "out of memory");
    TempTree site;
    const int status = in_a_child([&] {
      const Prepared prepared = prepare(site.root());
      const LastRemoval::Step step = prepared.last->step();
      std::thread([wait] {
        (void)end_now(wait);
        ::_exit(0);
      }).detach();
      wait_for_ending();
      files::testing::write_file(site / staging / "b.html", "written within the step");
      if (!fs::exists(site / staging / "a/index.html")) {
        ::_exit(4);
      }
      // The step ends here, and the thread stops for good.
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(fs::exists(site / staging), !wait);
    EXPECT_EQ(records_in(site.root()).size(), wait ? 0u : 1u);
    next_build(site.root());
    EXPECT_TRUE(files::testing::names_in(site.root()).empty());
  }
}

// A stop that comes while the thread it reaches is in a step waits for the
// step's end: the step has the folder to itself, then the folder and the
// record go and the process ends by the signal.
TEST(LastRemoval, AStopInTheMiddleOfAStepWaitsForItsEnd) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    TempTree site;
    const int status = in_a_child([&] {
      end_on_stop_signals();
      const Prepared prepared = prepare(site.root());
      {
        const LastRemoval::Step step = prepared.last->step();
        ::kill(::getpid(), signal);
        files::testing::write_file(site / staging / "b.html", "written within the step");
        if (!fs::exists(site / staging / "a/index.html")) {
          ::_exit(4);
        }
      }
      ::_exit(5);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_TRUE(files::testing::names_in(site.root()).empty());
  }
}

// The system call that the thread `thread` of this process is blocked in,
// or -1 while it runs.
long blocked_in(pid_t thread) {
  const std::string text =
      files::testing::read_file("/proc/self/task/" + std::to_string(thread) + "/syscall");
  return text.starts_with("running") ? -1 : std::stol(text);
}

// An owner that comes back for a folder that the ending has taken stops
// there, and never acts on it.
TEST(LastRemoval, AnOwnerComingBackForAFolderTheEndingTookStopsThere) {
  TempTree site;
  const int status = in_a_child([&] {
    const Prepared prepared = prepare(site.root());
    std::thread([] { (void)end_now(true); }).join();
    std::atomic<pid_t> owner{0};
    std::thread([&] {
      owner = ::gettid();
      const LastRemoval::Step step = prepared.last->step();
      ::_exit(5);
    }).detach();
    const auto start = std::chrono::steady_clock::now();
    while (owner.load() == 0 || blocked_in(owner.load()) != SYS_pause) {
      if (files::testing::bound_left(start) == 0) {
        ::_exit(6); // the owner never stopped
      }
      std::this_thread::yield();
    }
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(files::testing::names_in(site.root()).empty());
}

// A signal that the process was started with ignored stays ignored: the
// process goes on, and a signal that is not ignored still ends it.
TEST(StopSignals, AnInheritedIgnoreIsKept) {
  const int status = in_a_child([] {
    ::signal(SIGINT, SIG_IGN);
    end_on_stop_signals();
    ::kill(::getpid(), SIGINT);
    ::kill(::getpid(), SIGTERM);
    wait_for_ending();
    for (;;) {
      ::pause();
    }
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

// Starts `sleep` in a process group of its own, as renderer programs run.
pid_t start_group() {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    ::execlp("sleep", "sleep", "100000", nullptr);
    ::_exit(127);
  }
  ::setpgid(pid, pid);
  return pid;
}

// The ending kills the groups of the programs that run, before anything
// else; a group prepared once the ending has begun is killed at once.
TEST(LastKill, TheEndingKillsEveryPreparedGroup) {
  for (const bool before : {true, false}) {
    SCOPED_TRACE(before ? "prepared before the ending" : "prepared after it began");
    const int status = in_a_child([before] {
      const pid_t group = start_group();
      if (before) {
        (void)new LastKill(group); // never released: the process ends first
      }
      std::thread ending([] { (void)end_now(true); });
      if (!before) {
        wait_for_ending();
        std::thread([group] {
          int ended = 0;
          ::waitpid(group, &ended, 0);
          ::_exit(WIFSIGNALED(ended) && WTERMSIG(ended) == SIGKILL ? 0 : 6);
        }).detach();
        (void)new LastKill(group); // stops this thread for good
        ::_exit(7);
      }
      ending.join();
      int ended = 0;
      ::waitpid(group, &ended, 0);
      ::_exit(WIFSIGNALED(ended) && WTERMSIG(ended) == SIGKILL ? 0 : 6);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

} // namespace
} // namespace zarvo::cleanup
