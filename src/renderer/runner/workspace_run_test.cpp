/*
 * Runs small shell scripts as workspace programs through the public entry point and checks what
 * comes back and what is left on disk. The fixture points TMPDIR at a folder of its own, so
 * session folders can be found and counted there. Scripts get the input file, output file, work
 * folder and input folder as $1 to $4 and report what they see through their output. Later tests
 * use the session directly, and fork or kill processes to see that session folders are removed.
 */
#include "src/renderer/runner/run_request.h"
#include "src/renderer/runner/start.h"

#include "src/cleanup/build_record.h"
#include "src/cleanup/ended_builds.h"
#include "src/cleanup/stop_signals.h"
#include "src/cleanup/testing/build_to_kill.h"
#include "src/files/testing/test_tree.h"
#include "src/renderer/testing/processes.h"
#include "src/renderer/testing/profiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zarvo::renderer {
namespace {

using files::testing::TempTree;
using testing::outcome;
using testing::write_script;

// Sets TMPDIR for one test and restores it after.
class ScopedTmpdir {
public:
  // The old value is copied into a string, since setenv may invalidate the pointer getenv
  // returned. An empty optional means the variable was not set, which the destructor restores by
  // unsetting it.
  explicit ScopedTmpdir(const std::string &value) {
    if (const char *old = std::getenv("TMPDIR")) {
      old_ = old;
    }
    ::setenv("TMPDIR", value.c_str(), 1);
  }
  ~ScopedTmpdir() {
    if (old_) {
      ::setenv("TMPDIR", old_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

private:
  std::optional<std::string> old_;
};

// Each test gets fresh folders, a fresh context and so a session of its own, which is made by the
// first run that reaches the workspace.
class WorkspaceRun : public ::testing::Test {
protected:
  // Goes through run_renderer_request, so the cache takes part: a test that repeats an equal run
  // and wants the program started again sets refresh_renderers. `name` becomes the name of the
  // slot folder, and without a `source` the body is staged.
  std::expected<RendererOutput, RendererFailure> run(const config::RendererProfile &profile,
                                                     std::string_view body,
                                                     std::string_view name = "test",
                                                     std::optional<std::string_view> source = {}) {
    const RendererRunRequest request{name, config::RendererPlacement::block,
                                     config::RendererOutputForm::embedded, source, body};
    return run_renderer_request(profile, request, sources, config::RendererAppearance::single,
                                context);
  }

  // A workspace profile whose program is the script `body`, started with
  // {input_file} {output_file} {work_dir} {input_dir}.
  config::RendererProfile profile_running(std::string_view body) {
    // The counter gives each script a file of its own, program-1, program-2 and so on, so profiles
    // made in one test do not overwrite each other's program.
    const auto program = write_script(folder / ("program-" + std::to_string(++scripts)), body);
    // The last argument, {x}, is no placeholder and should reach the script as it stands, as $5.
    return testing::html_profile(
        config::RendererProtocol::workspace, program.string(),
        {"{input_file}", "{output_file}", "{work_dir}", "{input_dir}", "{x}"});
  }

  // The order of these members matters. tmpdir reads temporary and context reads folder while they
  // are constructed, and in destruction the context goes before the TMPDIR setting and the two
  // folders.
  TempTree folder;
  TempTree temporary;
  ScopedTmpdir tmpdir{temporary.root().string()};
  RendererContext context = testing::context_in(folder.root());
  renderer::RendererSourceMap sources;
  int scripts = 0;
};

TEST_F(WorkspaceRun, StagesTheBodyAndTakesThePrimaryOutput) {
  // The conditions are joined with &&, so a wrong working folder or a changed {x} makes the script
  // exit with a failure. The scratch file shows that extra files are allowed in work/, unlike in
  // output/.
  const config::RendererProfile copy = profile_running(
      "[ \"$(pwd)\" = \"$3\" ] && [ \"$5\" = '{x}' ] && cp \"$1\" \"$2\" && touch \"$3/scratch\"");
  EXPECT_EQ(outcome(run(copy, "<p>staged</p>")), "<p>staged</p>");
  const auto session = context.workspace_session->folder();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->parent_path(), temporary.root());
  EXPECT_TRUE(session->filename().string().starts_with("zarvo-renderer-session-"));
  // The prefix is followed by exactly six more characters.
  EXPECT_EQ(session->filename().string().size(), std::string("zarvo-renderer-session-").size() + 6);
  // The slot is removed after the run while the session folder stays for the next one.
  EXPECT_FALSE(std::filesystem::exists(*session / "test"));
}

TEST_F(WorkspaceRun, GivesEachProfileItsOwnSlot) {
  // The script runs in the slot's work folder, so the parent of its working folder is the slot:
  // for the name "a", <session>/a/work gives <session>/a.
  const config::RendererProfile where =
      profile_running("printf '%s' \"$(dirname \"$(pwd)\")\" > \"$2\"");
  const std::string a = outcome(run(where, "x", "a"));
  const std::string b = outcome(run(where, "x", "b"));
  const auto session = context.workspace_session->folder();
  ASSERT_TRUE(session);
  EXPECT_EQ(a, (*session / "a").string());
  EXPECT_EQ(b, (*session / "b").string());
}

TEST_F(WorkspaceRun, RefusesOutputBesidesOneRegularPrimaryFile) {
  // The third script writes a result.html into work/ and a result to standard output; neither
  // counts. The fourth links the primary path to a good regular file and is still refused.
  const std::pair<std::string, std::string> cases[] = {
      {"echo '<p/>' > \"$2\"; echo log > \"$(dirname \"$2\")/result.log\"",
       "renderer output directory contains files besides the primary output"},
      {"echo '<p/>' > \"$2\"; mkdir \"$(dirname \"$2\")/empty\"",
       "renderer output directory contains files besides the primary output"},
      {"echo '<p/>' > \"$3/result.html\"; echo '<p/>'",
       "renderer did not produce its declared primary output file"},
      {"echo '<p/>' > \"$3/real\"; ln -s \"$3/real\" \"$2\"",
       "renderer primary output must be a regular file"},
      {": > \"$2\"", "renderer returned empty output"},
      {"echo 'bad input' >&2; exit 2", "renderer exited with exit status: 2"},
  };
  // These runs share the slot "test", so each also depends on nothing of the failed run before it
  // being left in output/.
  for (const auto &[body, message] : cases) {
    const auto output = run(profile_running(body), "x");
    ASSERT_FALSE(output) << body;
    EXPECT_EQ(output.error().message, message) << body;
  }
  const auto session = context.workspace_session->folder();
  ASSERT_TRUE(session);
  EXPECT_FALSE(std::filesystem::exists(*session / "test"));
  // The exit status is in the message, while what the program wrote to standard error is kept
  // apart in `diagnostics`.
  const auto failed = run(profile_running("echo 'bad input' >&2; exit 2"), "x");
  EXPECT_EQ(failed.error().diagnostics, "bad input\n");
}

// The result is a file, which any process of the program's group could
// still be writing: one left running past the time-out fails the run,
// whether it holds the program's standard error or not and whatever the
// program's own end, and goes with the run. Nothing is cached.
TEST_F(WorkspaceRun, AProcessLeftRunningInTheGroupPastTheTimeoutFailsTheRun) {
  const auto pids = folder / "pids";
  context.refresh_renderers = true;
  auto left_running = testing::processes_left_running(pids);
  // With its standard streams on /dev/null this sleep does not hold the diagnostics pipe, so only
  // the wait for the group can notice it.
  left_running.push_back({"without the program's pipes", "sleep 100000 < /dev/null > /dev/null "
                                                         "2>&1 & echo $! > '" +
                                                             pids.string() + "'; "});
  for (const auto &[what, lines] : left_running) {
    // One ending leaves a good result and exit status 0, the other exits with 2. Both must report
    // the time-out, because the exit status is judged only after the wait for the group has
    // succeeded.
    for (const char *end : {"cp \"$1\" \"$2\"", "echo 'bad input' >&2; exit 2"}) {
      config::RendererProfile profile = profile_running(lines + end);
      profile.timeout_seconds = 1;
      EXPECT_EQ(outcome(run(profile, "<p>left</p>")), testing::still_writing_at_the_time_out)
          << what << ", then " << end;
      EXPECT_TRUE(testing::no_such_process(testing::pid_in(pids))) << what << ", then " << end;
    }
  }
  // The cache folder does not even exist, so none of these runs stored anything.
  EXPECT_FALSE(std::filesystem::exists(context.cache_folder));
}

// A process that made a session of its own is out of the run's reach: the
// run neither ends it nor waits for it, once it has let go of the program's
// standard error; while it holds that, the run waits for it until the
// time-out.
TEST_F(WorkspaceRun, AProcessInASessionOfItsOwnIsOutOfReach) {
  const auto pids = folder / "pids";
  for (const bool holding_output : {false, true}) {
    const auto lines = testing::process_in_its_own_session(pids, folder / "ready", holding_output);
    // Removed between building the script and running it, so the second pass does not find what
    // the first left at this path.
    std::filesystem::remove(folder / "ready");
    config::RendererProfile profile = profile_running(lines + "cp \"$1\" \"$2\"");
    // The pass that holds standard error has to reach its time-out, so it gets one second. The
    // other must finish without it and gets a limit it should not reach.
    profile.timeout_seconds = holding_output ? 1 : testing::unreached_timeout_seconds;
    EXPECT_EQ(outcome(run(profile, "<p>apart</p>")),
              holding_output ? testing::still_writing_at_the_time_out : "<p>apart</p>");
    const pid_t apart = testing::pid_in(pids);
    // The process outlives the run in both passes, even after the time-out, so the test has to end
    // it itself.
    EXPECT_FALSE(testing::no_such_process(apart));
    EXPECT_TRUE(testing::end_process(apart));
  }
}

TEST_F(WorkspaceRun, StagesABundleUnderItsRelativePaths) {
  files::testing::write_file(folder / "book/a.tex", "A");
  files::testing::write_file(folder / "book/figures/b.png", "B");
  sources.emplace("book",
                  renderer::RendererSource{folder / "book",
                                           folder / "book/a.tex",
                                           {folder / "book/a.tex", folder / "book/figures/b.png"},
                                           {},
                                           renderer::RendererSourceKind::Bundle});
  // A staged file keeps its permission bits.
  ::chmod((folder / "book/figures/b.png").c_str(), 0751);
  // $1 must be the staged entry, directly below the input folder $4. The output AB 751 is the
  // content of a.tex, the content of figures/b.png, and then the mode of the staged copy.
  const config::RendererProfile list = profile_running(
      "[ \"$1\" = \"$4/a.tex\" ] && printf '<p>%s%s %s</p>' \"$(cat \"$1\")\" "
      "\"$(cat \"$4/figures/b.png\")\" \"$(stat -c %a \"$4/figures/b.png\")\" > \"$2\"");
  EXPECT_EQ(outcome(run(list, "", "test", "book")), "<p>AB 751</p>");
}

TEST_F(WorkspaceRun, FilesLeftInWorkNeverReachTheNextRun) {
  // The script counts the entries in work/ before adding one, so a second run in a folder that had
  // been kept would print 1.
  const config::RendererProfile leftover =
      profile_running("ls \"$3\" | wc -l | tr -d ' ' > \"$2\"; touch \"$3/left\"");
  // Without this the second run could be answered from the cache, and its 0 would say nothing
  // about the folder.
  context.refresh_renderers = true;
  EXPECT_EQ(outcome(run(leftover, "x")), "0\n");
  EXPECT_EQ(outcome(run(leftover, "x")), "0\n");
}

TEST_F(WorkspaceRun, AnswersFromTheCacheBeforeTakingTheSession) {
  const config::RendererProfile copy = profile_running("cp \"$1\" \"$2\"");
  EXPECT_EQ(outcome(run(copy, "<p>1</p>")), "<p>1</p>");
  // Only the program's path differs, yet the stored result is not used for it: the run tries to
  // start the missing program and fails. With the path put back, the same body gives its result
  // again.
  config::RendererProfile broken = copy;
  broken.program = (folder / "missing-program").string();
  EXPECT_EQ(outcome(run(broken, "<p>1</p>")),
            "failure: could not start renderer: No such file or directory");
  broken.program = copy.program;
  EXPECT_EQ(outcome(run(broken, "<p>1</p>")), "<p>1</p>");
}

TEST_F(WorkspaceRun, ABodyNeedsAnInputExtension) {
  // A body has no file name of its own, so without the extension stage_input cannot name the file,
  // and the program is not started.
  config::RendererProfile copy = profile_running("cp \"$1\" \"$2\"");
  copy.input_extension.reset();
  EXPECT_EQ(outcome(run(copy, "x")),
            "failure: workspace profile does not declare an input extension");
}

TEST(WorkspaceSession, IsCreatedBelowTmpdir) {
  TempTree working;
  const auto previous = std::filesystem::current_path();
  // The working folder belongs to the whole process, so it is put back at the end, before
  // `working` is removed.
  std::filesystem::current_path(working.root());
  std::filesystem::create_directory(working / "tmp");
  {
    // A relative TMPDIR is taken from the working folder, and the session's path comes out
    // absolute.
    ScopedTmpdir relative("tmp");
    auto state = create_renderer_session_dir(nullptr);
    ASSERT_TRUE(state) << state.error();
    EXPECT_EQ(state->folder.parent_path(), working.root() / "tmp");
  }
  {
    ScopedTmpdir missing((working / "missing").string());
    auto state = create_renderer_session_dir(nullptr);
    ASSERT_FALSE(state);
    // The comparison stops at the prefix because the characters after it differ from one attempt
    // to the next.
    EXPECT_TRUE(state.error().starts_with("could not create renderer workspace session: No such "
                                          "file or directory at path \"" +
                                          (working / "missing").string() +
                                          "/zarvo-renderer-session-"))
        << state.error();
  }
  std::filesystem::current_path(previous);
}

TEST(WorkspaceSession, RemovesItsFolderWithTheLastHandle) {
  TempTree temporary;
  ScopedTmpdir tmpdir(temporary.root().string());
  auto state = create_renderer_session_dir(nullptr);
  ASSERT_TRUE(state);
  // Copied because `state` is moved into the session below.
  const auto folder = state->folder;
  // A nested file makes sure the removal has to go through a tree and not just delete an empty
  // folder.
  files::testing::write_file(folder / "a/work/file", "x");
  auto session = std::make_shared<RendererWorkspaceSession>(std::move(*state));
  auto second = session;
  session.reset();
  EXPECT_TRUE(std::filesystem::exists(folder));
  second.reset();
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// A process that made its session and was killed, as a killed `zarvo
// serve` is, leaves the session folder named in its build record: the next
// build of the site removes it, also where the killed process was process
// 1 of a PID namespace. Folders named like sessions that no record names
// stay, and so does the session of a process that still runs.
TEST(WorkspaceSession, TheNextBuildRemovesTheSessionOfAKilledProcess) {
  using cleanup::testing::BuildToKill;
  for (const BuildToKill::Where where :
       {BuildToKill::Where::here, BuildToKill::Where::first_of_a_pid_namespace}) {
    SCOPED_TRACE(where == BuildToKill::Where::here ? "a process" : "process 1 of a namespace");
    TempTree site;
    TempTree temporary;
    ScopedTmpdir tmpdir(temporary.root().string());
    BuildToKill killed;
    // The lambda runs in the process that is to be killed, and its result tells the test whether
    // the session was made.
    const auto started = killed.start(
        [&] {
          // The record exists before the session and is passed to its creation, so the folder can
          // be named in it.
          auto record = std::make_shared<cleanup::BuildRecord>(site.root());
          auto state = create_renderer_session_dir(record.get());
          if (!state) {
            return false;
          }
          files::testing::write_file(state->folder / "tex/work/page.log", "x");
          // Static, so that the session is not destroyed when the lambda returns, which would
          // remove the folder the test needs to find.
          static RendererWorkspaceSession session(std::move(*state), record);
          return true;
        },
        where);
    if (started == BuildToKill::Start::no_namespace) {
      GTEST_SKIP() << "no PID namespace can be made here (needs CAP_SYS_ADMIN or user namespaces)";
    }
    ASSERT_EQ(started, BuildToKill::Start::running);
    const auto sessions = [&] {
      std::set<std::string> names;
      for (const auto &entry : std::filesystem::directory_iterator(temporary.root())) {
        names.insert(entry.path().filename().native());
      }
      return names;
    };
    const std::set<std::string> made = sessions();
    ASSERT_EQ(made.size(), 1u);
    // A lookalike with the right prefix, six more characters and an .owner file, but in no record:
    // its name and contents must not be enough to have it removed.
    files::testing::write_file(temporary / "zarvo-renderer-session-Alike1/.owner", "1");

    const cleanup::BuildPlaces places{.site_root = site.root(),
                                      .output_dir = {"public"},
                                      .cache_dir = renderer_cache_folder_names(),
                                      .workspace_base = temporary.root()};
    // The first cleaning happens while the process lives and must leave both folders. The second,
    // after the kill, must take the recorded one and leave the lookalike.
    cleanup::remove_what_ended_builds_left(places);
    EXPECT_EQ(sessions().size(), 2u) << "the process still runs";
    killed.kill();
    cleanup::remove_what_ended_builds_left(places);
    EXPECT_EQ(sessions(), std::set<std::string>{"zarvo-renderer-session-Alike1"});
  }
}

// Stopped while a workspace program runs, the process ends the program's
// whole group first, then removes the session folder and the record that
// names it, and ends by the signal.
TEST_F(WorkspaceRun, AStopWhileAProgramRunsEndsItAndRemovesTheSession) {
  // Makes this process the one that adopts orphans below it. When the forked child ends, the shell
  // and its sleep become children of the test, and waitpid can then report how they ended.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::filesystem::path report = folder / "report";
  ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0);
  const config::RendererProfile slow =
      profile_running("sleep 100000 & echo $$ $! > '" + report.native() + "'; wait");
  // No session folder exists yet. The forked child makes it during its run, so its removal is the
  // child's task and not this process's.
  context.workspace_session = std::make_shared<RendererWorkspaceSession>(
      std::nullopt, std::make_shared<cleanup::BuildRecord>(folder.root()));
  // Buffered output would otherwise be copied by the fork and could be written twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // Installed in the child alone. Should the run return instead of being stopped, the child
    // exits with 8, and the check for an end by SIGTERM fails.
    cleanup::end_on_stop_signals();
    (void)run(slow, "x");
    ::_exit(8);
  }
  pid_t shell = 0;
  pid_t background = 0;
  {
    // Opening the FIFO blocks until the script opens it for writing, so from here on the program
    // is known to be running. It then stays in `wait`, with both processes alive.
    std::ifstream reported(report);
    reported >> shell >> background;
  }
  ASSERT_GT(background, 0);
  // Shows that the session folder existed before the stop; otherwise finding nothing at the end
  // would prove nothing.
  ASSERT_FALSE(files::testing::names_in(temporary.root()).empty());
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  int status = 0;
  // The child must be collected first: until it has ended, the two processes below are not this
  // process's children, and waiting for them would fail.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  for (const pid_t pid : {shell, background}) {
    int ended = 0;
    ASSERT_EQ(::waitpid(pid, &ended, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(ended) && WTERMSIG(ended) == SIGKILL) << pid;
  }
  EXPECT_TRUE(files::testing::names_in(temporary.root()).empty());
  EXPECT_FALSE(std::filesystem::exists(folder / ".zarvo"));
}

} // namespace
} // namespace zarvo::renderer
