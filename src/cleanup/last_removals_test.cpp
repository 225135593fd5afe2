#include "src/cleanup/last_removals.h"

#include "src/cleanup/build_record.h"
#include "src/cleanup/ended_builds.h"
#include "src/cleanup/hold.h"
#include "src/cleanup/stop_signals.h"
#include "src/cleanup/testing/ending.h"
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
using testing::wait_for_ending;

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

// Whether the process `pid`, which is no child of this one, has ended, or
// ends within the bound.
bool ends_within_bound(pid_t pid) {
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (handle < 0) {
    return errno == ESRCH;
  }
  const bool ended = files::testing::readable_within_bound(handle);
  ::close(handle);
  return ended;
}

// The ending kills the groups of the programs that run, before anything
// else. A group's place is prepared before its program starts: a stop that
// comes while it starts waits until the group is in the ending's hands,
// and an ending that passed over the place meanwhile (memory ran out) has
// the group killed as it is handed over.
TEST(LastKill, TheEndingKillsEveryGroupHandedToIt) {
  enum class When { held_before_the_ending, stop_while_starting, ending_while_starting };
  struct Case {
    const char *what;
    When when;
    bool stopped; // the process ends by SIGTERM, else by a status of 0
  };
  const Case cases[] = {
      {"held before the ending", When::held_before_the_ending, false},
      {"a stop while the program starts", When::stop_while_starting, true},
      {"an ending begun while the program starts", When::ending_while_starting, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    const int status = in_a_child([&] {
      auto *at_end = new LastKill(LastKill::before_start()); // never released
      const pid_t group = start_group();
      if (::write(report[1], &group, sizeof group) != static_cast<ssize_t>(sizeof group)) {
        ::_exit(9);
      }
      // Reports how the group ended, and ends the process.
      const auto report_its_end = [group] {
        int ended = 0;
        ::waitpid(group, &ended, 0);
        ::_exit(WIFSIGNALED(ended) && WTERMSIG(ended) == SIGKILL ? 0 : 6);
      };
      if (c.when == When::held_before_the_ending) {
        at_end->hold(group);
        std::thread([] { (void)end_now(true); }).join();
        report_its_end();
      } else if (c.when == When::stop_while_starting) {
        end_on_stop_signals();
        ::kill(::getpid(), SIGTERM); // handled at once, within the step of before_start
        at_end->hold(group);         // the last step ends: the ending runs
      } else {
        std::thread([] { (void)end_now(false); }).join();
        std::thread(report_its_end).detach();
        at_end->hold(group); // kills the group and stops this thread for good
      }
      ::_exit(7);
    });
    ::close(report[1]);
    pid_t group = 0;
    ASSERT_EQ(::read(report[0], &group, sizeof group), static_cast<ssize_t>(sizeof group));
    ::close(report[0]);
    if (c.stopped) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_TRUE(ends_within_bound(group));
  }
}

} // namespace
} // namespace zarvo::cleanup
