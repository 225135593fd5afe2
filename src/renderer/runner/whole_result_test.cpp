// A run takes a program's result only when it is whole, under both
// protocols: once the program has exited and nothing that could still
// write the result runs or holds its pipes, whenever and however the
// writers were started, and it waits for no process that has left the
// program's group.
#include "src/renderer/runner/run_request.h"

#include "src/files/descriptor.h"
#include "src/files/testing/bounded_wait.h"
#include "src/files/testing/test_tree.h"
#include "src/renderer/testing/processes.h"
#include "src/renderer/testing/profiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zarvo::renderer {
namespace {

using files::testing::TempTree;
using testing::outcome;

// How a protocol's program is written in the tests: the script's first
// lines, and where its result goes as a shell redirection.
struct Protocol {
  const char *name;
  config::RendererProtocol protocol;
  const char *prologue;
  const char *result; // a redirection to the result
};
const Protocol protocols[] = {
    {"stream", config::RendererProtocol::stream, "", ">&1"},
    // The primary output file, and the program's standard error off the
    // pipe, so that only the wait for the group keeps the run from
    // taking the file before its writer is done.
    {"workspace", config::RendererProtocol::workspace, "out=$2; exec 2> /dev/null; ", "> \"$out\""},
};

class WholeResult : public ::testing::Test {
protected:
  void SetUp() override {
    testing::ignore_broken_pipes();
    ::setenv("TMPDIR", temporary.root().c_str(), 1);
  }
  void TearDown() override { ::unsetenv("TMPDIR"); }

  // The body is empty: the programs read none, and a stream program that
  // has ended before its input was written would fail the write.
  std::expected<RendererOutput, RendererFailure> run(const config::RendererProfile &profile) {
    const RendererRunRequest request{"test", config::RendererPlacement::block,
                                     config::RendererOutputForm::embedded, std::nullopt, ""};
    return run_renderer_request(profile, request, sources, config::RendererAppearance::single,
                                context);
  }

  // A profile of `protocol` whose program is the script `body`, a
  // workspace one started with {input_file} {output_file}.
  config::RendererProfile profile_running(const Protocol &protocol, const std::string &body) {
    const auto program = testing::write_script(folder / ("program-" + std::to_string(++scripts)),
                                               protocol.prologue + body);
    std::vector<std::string> arguments;
    if (protocol.protocol == config::RendererProtocol::workspace) {
      arguments = {"{input_file}", "{output_file}"};
    }
    return testing::html_profile(protocol.protocol, program.string(), std::move(arguments));
  }

  // A FIFO made afresh at `name` in the folder.
  std::filesystem::path fifo(const std::string &name) {
    const auto path = folder / name;
    std::filesystem::remove(path);
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
  }

  TempTree folder;
  TempTree temporary;
  RendererContext context = testing::context_in(folder.root());
  renderer::RendererSourceMap sources;
  int scripts = 0;
};

// The writer begins only once the program has ended, behind a FIFO the
// program holds: started by the program itself, handed on by a subshell
// that ends at once (so that the run may look while the hand-off goes on),
// or down a relay of processes each of which starts the next and ends. How
// the writer and the run's looks meet is left to the machine, so each case
// is run many times; more processes on the machine make the looks longer.
// Each run takes the result whole, and caches it whole.
TEST_F(WholeResult, OutputWrittenAfterTheProgramExitsIsTakenWhole) {
  const std::string whole(std::size_t{1} << 20, 'x');
  struct Case {
    const char *what;
    int links; // processes that hand the writing on before the writer
    int attempts;
  };
  const Case cases[] = {
      {"by the program's own process", 0, 30},
      {"handed on by a subshell that ended", 1, 30},
      {"handed down a relay", 200, 8},
  };
  for (const Protocol &protocol : protocols) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(protocol.name) + ", " + c.what);
      const auto gate = fifo("gate");
      const config::RendererProfile late = profile_running(
          protocol,
          c.links == 0
              ? testing::writer_after_the_end(gate, whole.size(), protocol.result)
              : testing::relay_after_the_end(gate, c.links, whole.size(), protocol.result));
      context.refresh_renderers = true;
      const auto other = testing::first_other_run([&] { return run(late); }, whole, c.attempts);
      EXPECT_FALSE(other) << *other;
      context.refresh_renderers = false;
      EXPECT_EQ(outcome(run(late)), whole) << "from the cache";
    }
  }
}

// A process that leaves the program's group while a workspace run waits
// for the group is not waited for any more: the run takes the result
// without reaching its time-out, and leaves the process running. It leaves
// as the program ends, so some runs find it in the group and some find it
// gone. (A stream run does not wait for the group: what is still in it when
// the program's pipes are done goes with the run.)
TEST_F(WholeResult, AProcessThatLeavesTheGroupIsNotWaitedFor) {
  const Protocol &workspace = protocols[1];
  const auto pids = folder / "pids";
  const auto gate = fifo("gate");
  const config::RendererProfile leaving = profile_running(
      workspace, "(read line < '" + gate.native() +
                     "'; exec setsid sleep 100000) < /dev/null > /dev/null 2>&1 & echo $! > '" +
                     pids.native() + "'; exec 3> '" + gate.native() + "'; echo '<p>x</p>' " +
                     workspace.result);
  context.refresh_renderers = true;
  for (int attempt = 0; attempt < 20; ++attempt) {
    ASSERT_EQ(outcome(run(leaving)), "<p>x</p>\n") << "run " << attempt;
    const pid_t left = testing::pid_in(pids);
    EXPECT_FALSE(testing::no_such_process(left)) << "run " << attempt;
    EXPECT_TRUE(testing::end_process(left)) << "run " << attempt;
  }
}

// A process the program left behind in a session of its own is adopted by
// this process once its parents have ended, and collected by the next run
// once it has ended itself, whichever protocol that run has: none stays a
// zombie.
TEST_F(WholeResult, AnAdoptedProcessThatEndedIsCollectedByTheNextRun) {
  const auto pids = folder / "pids";
  context.refresh_renderers = true;
  for (const Protocol &protocol : protocols) {
    SCOPED_TRACE(protocol.name);
    const auto ready = fifo("ready");
    const auto release = fifo("release");
    // The program goes on once the process has made its session, and the
    // process ends once the test lets it.
    const config::RendererProfile leaving = profile_running(
        protocol, "setsid sh -c 'echo $$ > \"$0\"; read line < \"$1\"' '" + ready.native() + "' '" +
                      release.native() + "' < /dev/null > /dev/null 2>&1 & read pid < '" +
                      ready.native() + "'; echo $pid > '" + pids.native() + "'; echo '<p>x</p>' " +
                      protocol.result);
    ASSERT_EQ(outcome(run(leaving)), "<p>x</p>\n");
    const pid_t left = testing::pid_in(pids);
    // The opening waits for the process's reading end.
    const int writer = ::open(release.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ::close(writer);
    // Ended, and this process's child, not reaped: a zombie.
    const files::Descriptor handle(static_cast<int>(::syscall(SYS_pidfd_open, left, 0)));
    ASSERT_TRUE(handle.valid());
    ASSERT_TRUE(files::testing::readable_within_bound(handle.get()));
    ASSERT_FALSE(testing::no_such_process(left)) << "a zombie until collected";
    ASSERT_EQ(
        outcome(run(profile_running(protocol, "echo '<p>y</p>' " + std::string(protocol.result)))),
        "<p>y</p>\n");
    EXPECT_TRUE(testing::no_such_process(left));
  }
}

} // namespace
} // namespace zarvo::renderer
