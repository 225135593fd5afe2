#include "src/renderer/runner/run_request.h"
#include "src/renderer/runner/start.h"

#include "src/renderer/testing/processes.h"
#include "src/renderer/testing/profiles.h"
#include "src/renderer/testing/temp_folder.h"

#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zarvo::renderer {
namespace {

using testing::outcome;
using testing::TempFolder;
using testing::write_script;

// Sets TMPDIR for one test and restores it after.
class ScopedTmpdir {
public:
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

class WorkspaceRun : public ::testing::Test {
protected:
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
    const auto program = write_script(folder / ("program-" + std::to_string(++scripts)), body);
    return testing::html_profile(
        config::RendererProtocol::workspace, program.string(),
        {"{input_file}", "{output_file}", "{work_dir}", "{input_dir}", "{x}"});
  }

  TempFolder folder;
  TempFolder temporary;
  ScopedTmpdir tmpdir{temporary.path().string()};
  RendererContext context = testing::context_in(folder.path());
  renderer::RendererSourceMap sources;
  int scripts = 0;
};

TEST_F(WorkspaceRun, StagesTheBodyAndTakesThePrimaryOutput) {
  const config::RendererProfile copy = profile_running(
      "[ \"$(pwd)\" = \"$3\" ] && [ \"$5\" = '{x}' ] && cp \"$1\" \"$2\" && touch \"$3/scratch\"");
  EXPECT_EQ(outcome(run(copy, "<p>staged</p>")), "<p>staged</p>");
  const auto session = context.workspace_session->folder();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->parent_path(), temporary.path());
  EXPECT_TRUE(session->filename().string().starts_with("zarvo-renderer-session-"));
  EXPECT_EQ(session->filename().string().size(), std::string("zarvo-renderer-session-").size() + 6);
  EXPECT_FALSE(std::filesystem::exists(*session / "test"));
}

TEST_F(WorkspaceRun, GivesEachProfileItsOwnSlot) {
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
  for (const auto &[body, message] : cases) {
    const auto output = run(profile_running(body), "x");
    ASSERT_FALSE(output) << body;
    EXPECT_EQ(output.error().message, message) << body;
  }
  const auto session = context.workspace_session->folder();
  ASSERT_TRUE(session);
  EXPECT_FALSE(std::filesystem::exists(*session / "test"));
  const auto failed = run(profile_running("echo 'bad input' >&2; exit 2"), "x");
  EXPECT_EQ(failed.error().diagnostics, "bad input\n");
}

TEST_F(WorkspaceRun, NoRunLeavesAProcessOfTheProgramBehind) {
  const auto pids = folder / "pids";
  const std::string leave =
      "sleep 100 < /dev/null > /dev/null 2>&1 & echo $! > '" + pids.string() + "'; ";
  const std::pair<std::string, std::string> cases[] = {
      {leave + "exit 2", "failure: renderer exited with exit status: 2"},
      {leave + "cp \"$1\" \"$2\"", "<p>left</p>"},
  };
  for (const auto &[body, expected] : cases) {
    EXPECT_EQ(outcome(run(profile_running(body), "<p>left</p>")), expected);
    EXPECT_TRUE(testing::no_such_process(testing::pid_in(pids))) << body;
  }
}

TEST_F(WorkspaceRun, StagesABundleUnderItsRelativePaths) {
  testing::write_file(folder / "book/a.tex", "A");
  testing::write_file(folder / "book/figures/b.png", "B");
  sources.emplace("book",
                  renderer::RendererSource{folder / "book",
                                           folder / "book/a.tex",
                                           {folder / "book/a.tex", folder / "book/figures/b.png"},
                                           {},
                                           renderer::RendererSourceKind::Bundle});
  // A staged file keeps its permission bits.
  ::chmod((folder / "book/figures/b.png").c_str(), 0751);
  const config::RendererProfile list = profile_running(
      "[ \"$1\" = \"$4/a.tex\" ] && printf '<p>%s%s %s</p>' \"$(cat \"$1\")\" "
      "\"$(cat \"$4/figures/b.png\")\" \"$(stat -c %a \"$4/figures/b.png\")\" > \"$2\"");
  EXPECT_EQ(outcome(run(list, "", "test", "book")), "<p>AB 751</p>");
}

TEST_F(WorkspaceRun, FilesLeftInWorkNeverReachTheNextRun) {
  const config::RendererProfile leftover =
      profile_running("ls \"$3\" | wc -l | tr -d ' ' > \"$2\"; touch \"$3/left\"");
  context.refresh_renderers = true;
  EXPECT_EQ(outcome(run(leftover, "x")), "0\n");
  EXPECT_EQ(outcome(run(leftover, "x")), "0\n");
}

TEST_F(WorkspaceRun, AnswersFromTheCacheBeforeTakingTheSession) {
  const config::RendererProfile copy = profile_running("cp \"$1\" \"$2\"");
  EXPECT_EQ(outcome(run(copy, "<p>1</p>")), "<p>1</p>");
  config::RendererProfile broken = copy;
  broken.program = (folder / "missing-program").string();
  EXPECT_EQ(outcome(run(broken, "<p>1</p>")),
            "failure: could not start renderer: No such file or directory");
  broken.program = copy.program;
  EXPECT_EQ(outcome(run(broken, "<p>1</p>")), "<p>1</p>");
}

TEST_F(WorkspaceRun, ABodyNeedsAnInputExtension) {
  config::RendererProfile copy = profile_running("cp \"$1\" \"$2\"");
  copy.input_extension.reset();
  EXPECT_EQ(outcome(run(copy, "x")),
            "failure: workspace profile does not declare an input extension");
}

TEST(WorkspaceSession, IsCreatedBelowTmpdir) {
  TempFolder working;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(working.path());
  std::filesystem::create_directory(working / "tmp");
  {
    ScopedTmpdir relative("tmp");
    auto state = create_renderer_session_dir();
    ASSERT_TRUE(state) << state.error();
    EXPECT_EQ(state->folder.parent_path(), working.path() / "tmp");
  }
  {
    ScopedTmpdir missing((working / "missing").string());
    auto state = create_renderer_session_dir();
    ASSERT_FALSE(state);
    EXPECT_TRUE(state.error().starts_with("could not create renderer workspace session: No such "
                                          "file or directory at path \"" +
                                          (working / "missing").string() +
                                          "/zarvo-renderer-session-"))
        << state.error();
  }
  std::filesystem::current_path(previous);
}

TEST(WorkspaceSession, RemovesItsFolderWithTheLastHandle) {
  TempFolder temporary;
  ScopedTmpdir tmpdir(temporary.path().string());
  auto state = create_renderer_session_dir();
  ASSERT_TRUE(state);
  const auto folder = state->folder;
  testing::write_file(folder / "a/work/file", "x");
  auto session = std::make_shared<RendererWorkspaceSession>(std::move(*state));
  auto second = session;
  session.reset();
  EXPECT_TRUE(std::filesystem::exists(folder));
  second.reset();
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(WorkspaceSession, TheNextRunRemovesTheFoldersOfKilledProcesses) {
  TempFolder temporary;
  ScopedTmpdir tmpdir(temporary.path().string());
  // A process that made its session and died without cleaning up, as a
  // killed `zarvo serve` does.
  const pid_t child = ::fork();
  if (child == 0) {
    auto state = create_renderer_session_dir();
    if (state) {
      testing::write_file(state->folder / "tex/work/page.log", "x");
    }
    ::_exit(state ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<std::filesystem::path> killed;
  for (const auto &entry : std::filesystem::directory_iterator(temporary.path())) {
    killed.push_back(entry.path());
  }
  ASSERT_EQ(killed.size(), 1u);
  EXPECT_EQ(testing::read_file(killed[0] / ".owner"), std::to_string(child));

  const std::string dead = std::to_string(child);
  const std::string self = std::to_string(::getpid());
  struct Planted {
    const char *name;
    std::optional<std::string> owner;
  } kept[] = {
      {"zarvo-renderer-session-Live01", self},  // a running process
      {"zarvo-renderer-session-NoRec1", {}},    // being created, or made before records
      {"zarvo-renderer-session-Bad001", "12x"}, // not a process identifier
      {"zarvo-renderer-session-Zero01", "0"},   //
      {"zarvo-renderer-session-Long001", dead}, // not a session name
      {"zarvo-renderer-cache-Dead01", dead},    //
  };
  for (const Planted &p : kept) {
    testing::write_file(temporary / p.name / "a/work/file", "x");
    if (p.owner) {
      testing::write_file(temporary / p.name / ".owner", *p.owner);
    }
  }
  TempFolder elsewhere;
  testing::write_file(elsewhere / ".owner", dead);
  std::filesystem::create_directory_symlink(elsewhere.path(),
                                            temporary / "zarvo-renderer-session-Link01");

  TempFolder site;
  config::RendererConfig config;
  config.profiles.emplace("tex", testing::html_profile(config::RendererProtocol::workspace, "cat"));
  auto started = start_renderers(site.path(), config);
  ASSERT_TRUE(started) << started.error();
  // The child drew its name from the same random state, so this process's
  // new session may take the freed name.
  EXPECT_FALSE(std::filesystem::exists(killed[0] / "tex/work/page.log"));
  for (const Planted &p : kept) {
    EXPECT_TRUE(std::filesystem::exists(temporary / p.name / "a/work/file")) << p.name;
  }
  EXPECT_TRUE(std::filesystem::exists(elsewhere / ".owner"));
  const auto mine = started->workspace_session->folder();
  ASSERT_TRUE(mine);
  EXPECT_EQ(testing::read_file(*mine / ".owner"), self);
}

} // namespace
} // namespace zarvo::renderer
