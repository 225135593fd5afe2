// A stop that lands while a renderer program starts: on the thread that
// starts it, whose signals all wait then, or on another thread. This test
// program puts a function of its own in front of the C library's clone,
// under the other name that the start calls it by: once the program runs,
// it waits until the program has started a process of its own, and then
// stops this process, before the start has handed the program over.
#include "src/cleanup/stop_signals.h"
#include "src/cleanup/testing/in_a_child.h"
#include "src/files/testing/bounded_wait.h"
#include "src/files/testing/test_tree.h"
#include "src/renderer/runner/run_request.h"
#include "src/renderer/testing/clone_arguments.h"
#include "src/renderer/testing/profiles.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <thread>

namespace {

using zarvo::renderer::testing::Clone;

// The C library's own, found before anything runs.
Clone *library_clone = nullptr;

__attribute__((constructor(101))) void find_library_clone() {
  library_clone = reinterpret_cast<Clone *>(::dlsym(RTLD_NEXT, "__clone"));
}

// Where a stop is to land: the FIFO on which the program reports its own
// id and that of the process it started, and whether the stop goes to the
// starting thread alone or to the process, which another thread then takes.
struct StopAtStart {
  const char *report;
  bool on_this_thread;
};
const StopAtStart *stop_at_start = nullptr;

// Waits until the program has reported, and sends the stop, which waits
// while this thread's signals do.
void stop_once_reported(const StopAtStart &stop) {
  const int report = ::open(stop.report, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (report < 0 || !zarvo::files::testing::readable_within_bound(report)) {
    ::_exit(10); // the program never reported
  }
  ::close(report);
  if (stop.on_this_thread) {
    ::syscall(SYS_tgkill, ::getpid(), ::gettid(), SIGTERM);
  } else {
    ::kill(::getpid(), SIGTERM);
  }
}

} // namespace

extern "C" int __clone(int (*run)(void *), void *stack, int flags, void *argument, ...) noexcept {
  va_list rest;
  va_start(rest, argument);
  const zarvo::renderer::testing::CloneRest more = zarvo::renderer::testing::clone_rest(rest);
  va_end(rest);
  const int pid =
      library_clone(run, stack, flags, argument, more.parent_tid, more.tls, more.child_tid);
  if (pid > 0 && stop_at_start != nullptr) {
    stop_once_reported(*stop_at_start);
  }
  return pid;
}

namespace zarvo::renderer {
namespace {

using files::testing::TempTree;

// The program and what it started are killed by the process's ending, and
// the process ends by the stop: nothing of the program's group is left.
TEST(StopAtStart, AStopWhileAProgramStartsLeavesNoProcessOfItsGroup) {
  // The program's processes come to this one once the process that started
  // them has ended, so that their ends can be waited for.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  for (const bool on_this_thread : {true, false}) {
    SCOPED_TRACE(on_this_thread ? "on the starting thread" : "on another thread");
    TempTree folder;
    const auto report = folder / "report";
    ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0);
    const auto started = folder / "started";
    const auto script = testing::write_script(folder / "program",
                                              "sleep 100000 & echo $$ $! > '" + started.native() +
                                                  "'; echo > '" + report.native() + "'; wait");
    const StopAtStart stop{report.c_str(), on_this_thread};
    const int status = cleanup::testing::in_a_child([&] {
      cleanup::end_on_stop_signals();
      if (!on_this_thread) {
        std::thread([] {
          for (;;) {
            ::pause();
          }
        }).detach();
      }
      testing::ignore_broken_pipes();
      RendererContext context = testing::context_in(folder.root());
      const config::RendererProfile profile =
          testing::html_profile(config::RendererProtocol::stream, script.native());
      stop_at_start = &stop;
      (void)run_renderer_request(profile,
                                 {"test", config::RendererPlacement::block,
                                  config::RendererOutputForm::embedded, std::nullopt, "x"},
                                 {}, config::RendererAppearance::single, context);
      ::_exit(8);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << files::testing::status_text(status);
    std::istringstream ids(files::testing::read_file(started));
    pid_t program = 0;
    pid_t background = 0;
    ids >> program >> background;
    ASSERT_GT(background, 0);
    for (const pid_t pid : {program, background}) {
      const std::optional<int> ended = files::testing::wait_for_child(pid);
      EXPECT_TRUE(ended && WIFSIGNALED(*ended) && WTERMSIG(*ended) == SIGKILL)
          << pid << ": " << files::testing::status_text(ended);
      if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
  }
}

} // namespace
} // namespace zarvo::renderer
