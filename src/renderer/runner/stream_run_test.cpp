#include "src/renderer/runner/run_request.h"

#include "src/files/testing/test_tree.h"
#include "src/renderer/testing/processes.h"
#include "src/renderer/testing/profiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zarvo::renderer {
namespace {

using files::testing::TempTree;
using testing::outcome;
using testing::write_script;

class StreamRun : public ::testing::Test {
protected:
  void SetUp() override { testing::ignore_broken_pipes(); }

  std::expected<RendererOutput, RendererFailure>
  run(const config::RendererProfile &profile, std::string_view body,
      config::RendererAppearance appearance = config::RendererAppearance::single,
      config::RendererPlacement placement = config::RendererPlacement::block) {
    const RendererRunRequest request{"test", placement, config::RendererOutputForm::embedded,
                                     std::nullopt, body};
    return run_renderer_request(profile, request, sources, appearance, context);
  }

  std::filesystem::path script(std::string_view body) {
    return write_script(folder / ("program-" + std::to_string(++scripts)), body);
  }

  config::RendererProfile profile_running(std::string_view body) {
    return testing::html_profile(config::RendererProtocol::stream, script(body).string());
  }

  TempTree folder;
  RendererContext context = testing::context_in(folder.root());
  renderer::RendererSourceMap sources;
  int scripts = 0;
};

TEST_F(StreamRun, GivesTheProgramTheBodyAndTakesItsOutput) {
  const config::RendererProfile cat =
      testing::html_profile(config::RendererProtocol::stream, "cat");
  EXPECT_EQ(outcome(run(cat, "<p>body</p>\n")), "<p>body</p>\n");
  const config::RendererProfile counts =
      profile_running("printf '<i>%s</i>' \"$(wc -c)\" ; printf ' %s' \"$@\"");
  config::RendererProfile with_arguments = counts;
  with_arguments.block_arguments = config::DirectArguments{{"a b", "{c}", ""}};
  EXPECT_EQ(outcome(run(counts, "")), "<i>0</i> ");
  EXPECT_EQ(outcome(run(with_arguments, "x")), "<i>1</i> a b {c} ");
}

TEST_F(StreamRun, ReportsFailuresInStepOrder) {
  struct Case {
    const char *what;
    std::string program; // a script body, or a program name after "name:"
    config::RendererAppearance appearance;
    config::RendererPlacement placement;
    std::string expected;
    std::optional<std::string> diagnostics;
  };
  const Case cases[] = {
      {"inline use of a block profile",
       "cat",
       config::RendererAppearance::single,
       config::RendererPlacement::inline_request,
       "selected profile does not support this placement",
       {}},
      {"appearance of a single profile",
       "cat",
       config::RendererAppearance::light,
       config::RendererPlacement::block,
       "selected renderer profile has no appearance variants",
       {}},
      {"unknown program",
       "name:zarvo-no-such-renderer",
       config::RendererAppearance::single,
       config::RendererPlacement::block,
       "could not start renderer: No such file or directory",
       {}},
      {"exit code", "echo 'line 3: bad' >&2; exit 3", config::RendererAppearance::single,
       config::RendererPlacement::block, "renderer exited with exit status: 3", "line 3: bad\n"},
      {"only white space",
       "printf '  \\n\\n' >&2; exit 1",
       config::RendererAppearance::single,
       config::RendererPlacement::block,
       "renderer exited with exit status: 1",
       {}},
      {"killed",
       "kill -9 $$",
       config::RendererAppearance::single,
       config::RendererPlacement::block,
       "renderer exited with signal: 9 (SIGKILL)",
       {}},
      {"output check",
       "cat > /dev/null; printf ' '",
       config::RendererAppearance::single,
       config::RendererPlacement::block,
       "renderer returned empty embedded output",
       {}},
  };
  for (const Case &c : cases) {
    const config::RendererProfile profile =
        c.program == "cat" ? testing::html_profile(config::RendererProtocol::stream, "cat")
        : c.program.starts_with("name:")
            ? testing::html_profile(config::RendererProtocol::stream, c.program.substr(5))
            : profile_running(c.program);
    const auto output = run(profile, "x", c.appearance, c.placement);
    ASSERT_FALSE(output) << c.what;
    EXPECT_EQ(output.error().message, c.expected) << c.what;
    EXPECT_EQ(output.error().diagnostics, c.diagnostics) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(context.cache_folder));
}

TEST_F(StreamRun, PictureProfilesNeedAnAppearance) {
  config::RendererProfile picture = testing::html_profile(config::RendererProtocol::stream, "cat");
  picture.result = config::PictureResult{"png", false, "image/png"};
  picture.block_arguments = config::AppearanceArguments{{}, {}};
  const auto output = run(picture, "x");
  ASSERT_FALSE(output);
  EXPECT_EQ(output.error().message, "selected picture renderer requires an appearance variant");
}

// The programs below would end by themselves long after their time-out,
// and a run that waited for that end would report it otherwise (empty
// output, a broken pipe): the time-out is what the run reports only when it
// gave up on the program at its time.
TEST_F(StreamRun, KillsAProgramThatOutlivesItsTimeout) {
  config::RendererProfile slow = profile_running("exec sleep 100");
  slow.timeout_seconds = 1;
  EXPECT_EQ(outcome(run(slow, "x")), "failure: renderer exceeded its 1-second timeout");
}

TEST_F(StreamRun, ATimeoutAlsoBoundsInputThatIsNeverRead) {
  config::RendererProfile deaf = profile_running("exec sleep 100");
  deaf.timeout_seconds = 1;
  const std::string big(4 << 20, 'x');
  EXPECT_EQ(outcome(run(deaf, big)), "failure: renderer exceeded its 1-second timeout");
}

// A program's result is whole only once every process that could write it
// has closed its pipes. One that the program left holding them past the
// time-out fails the run, whatever the program's own end, and goes with
// the run when it stayed in the program's group; nothing is cached.
TEST_F(StreamRun, AProcessLeftHoldingThePipesPastTheTimeoutFailsTheRun) {
  const auto pids = folder / "pids";
  context.refresh_renderers = true;
  for (const auto &[what, lines] : testing::processes_left_running(pids)) {
    for (const char *end : {"echo '<p>x</p>'", "echo 'line 1: bad' >&2; exit 3"}) {
      config::RendererProfile profile = profile_running(lines + end);
      profile.timeout_seconds = 1;
      EXPECT_EQ(outcome(run(profile, "")), testing::still_writing_at_the_time_out)
          << what << ", then " << end;
      EXPECT_TRUE(testing::no_such_process(testing::pid_in(pids))) << what << ", then " << end;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(context.cache_folder));
}

// A process that made a session of its own is out of the run's reach: the
// run neither ends it nor, once it has let go of the program's pipes,
// waits for it. While it holds them, the run waits for it until the
// time-out.
TEST_F(StreamRun, AProcessInASessionOfItsOwnIsOutOfReach) {
  const auto pids = folder / "pids";
  for (const bool holding_output : {false, true}) {
    const auto lines = testing::process_in_its_own_session(pids, folder / "ready", holding_output);
    std::filesystem::remove(folder / "ready");
    config::RendererProfile profile = profile_running(lines + "echo '<p>x</p>'");
    profile.timeout_seconds = holding_output ? 1 : testing::unreached_timeout_seconds;
    EXPECT_EQ(outcome(run(profile, "")),
              holding_output ? testing::still_writing_at_the_time_out : "<p>x</p>\n");
    const pid_t left = testing::pid_in(pids);
    EXPECT_FALSE(testing::no_such_process(left));
    EXPECT_TRUE(testing::end_process(left));
  }
}

// No run leaves anything of the program behind, also not what it started
// and left running without the pipes.
TEST_F(StreamRun, NoRunLeavesAProcessOfTheProgramBehind) {
  const auto pids = folder / "pids";
  const std::string leave =
      "sleep 100 < /dev/null > /dev/null 2>&1 & echo $! > '" + pids.string() + "'; ";
  const std::pair<std::string, std::string> cases[] = {
      {leave + "exit 3", "failure: renderer exited with exit status: 3"},
      {"cat > /dev/null; " + leave + "echo '<p>x</p>'", "<p>x</p>\n"},
  };
  for (const auto &[body, expected] : cases) {
    EXPECT_EQ(outcome(run(profile_running(body), "x")), expected);
    EXPECT_TRUE(testing::no_such_process(testing::pid_in(pids))) << body;
  }
}

TEST_F(StreamRun, ManyMegabytesOfOutputBeforeReadingTheInputComplete) {
  const config::RendererProfile chatty =
      profile_running("head -c 5000000 /dev/zero | tr '\\0' 'a'; cat > /dev/null");
  const auto output = run(chatty, std::string(1 << 20, 'x'));
  ASSERT_TRUE(output) << output.error().message;
  EXPECT_EQ(std::get<EmbeddedOutput>(*output).text.size(), 5000000u);
}

// A program that stops reading before the end of its input: how it ended
// decides the report, however far the write got, so a body larger than the
// pipe gives the same outcome as a small one.
TEST_F(StreamRun, AProgramThatReadsNotAllOfItsInputIsReportedByHowItEnded) {
  struct Case {
    const char *program;
    std::uint64_t timeout_seconds;
    std::string expected;
    std::optional<std::string> diagnostics;
  };
  constexpr std::uint64_t unreached = testing::unreached_timeout_seconds;
  const Case cases[] = {
      {"echo 'line 1: bad' >&2; exit 3", unreached, "renderer exited with exit status: 3",
       "line 1: bad\n"},
      {"kill -9 $$", unreached, "renderer exited with signal: 9 (SIGKILL)", {}},
      {"echo '<p>x</p>'", unreached, "could not write renderer input: Broken pipe", {}},
      {"exec 0<&-; echo '<p>x</p>'", unreached, "could not write renderer input: Broken pipe", {}},
      // Still running at its time-out, long after it closed its input.
      {"exec 0<&-; echo 'still here' >&2; exec sleep 100",
       2,
       "could not write renderer input: Broken pipe",
       {}},
  };
  for (const Case &c : cases) {
    config::RendererProfile profile = profile_running(c.program);
    profile.timeout_seconds = c.timeout_seconds;
    for (const std::size_t size : {std::size_t{1}, std::size_t{200} << 10, std::size_t{4} << 20}) {
      if (size == 1 && c.expected.starts_with("could not write")) {
        continue; // a small input may be taken before the program ends
      }
      const auto output = run(profile, std::string(size, 'x'));
      ASSERT_FALSE(output) << c.program << " with " << size << " bytes";
      EXPECT_EQ(output.error().message, c.expected) << c.program << " with " << size << " bytes";
      EXPECT_EQ(output.error().diagnostics, c.diagnostics)
          << c.program << " with " << size << " bytes";
    }
  }
}

TEST_F(StreamRun, ReadsDeclaredSourceFilesAndRefusesBundles) {
  files::testing::write_file(folder / "content/a.html", "<p>file</p>");
  sources.emplace("diagram", renderer::RendererSource{folder / "content",
                                                      folder / "content/a.html",
                                                      {folder / "content/a.html"},
                                                      {},
                                                      renderer::RendererSourceKind::File});
  sources.emplace("book", renderer::RendererSource{folder / "content",
                                                   folder / "content/a.html",
                                                   {folder / "content/a.html"},
                                                   {},
                                                   renderer::RendererSourceKind::Bundle});
  const config::RendererProfile cat =
      testing::html_profile(config::RendererProtocol::stream, "cat");
  const auto from = [&](std::string_view name) {
    return outcome(run_renderer_request(
        cat,
        {"test", config::RendererPlacement::block, config::RendererOutputForm::embedded, name, ""},
        sources, config::RendererAppearance::single, context));
  };
  EXPECT_EQ(from("diagram"), "<p>file</p>");
  EXPECT_EQ(from("book"), "failure: stream renderers cannot consume source bundles");
  std::filesystem::remove(folder / "content/a.html");
  EXPECT_EQ(from("diagram"),
            "failure: could not read renderer source diagram: No such file or directory");
}

TEST_F(StreamRun, AnswersFromTheCacheUnlessRefreshed) {
  const auto counter = folder / "runs";
  const config::RendererProfile counting =
      profile_running("echo run >> '" + counter.string() + "'; cat");
  EXPECT_EQ(outcome(run(counting, "<p>1</p>")), "<p>1</p>");
  EXPECT_EQ(outcome(run(counting, "<p>1</p>")), "<p>1</p>");
  EXPECT_EQ(files::testing::read_file(counter), "run\n");
  context.refresh_renderers = true;
  EXPECT_EQ(outcome(run(counting, "<p>1</p>")), "<p>1</p>");
  EXPECT_EQ(files::testing::read_file(counter), "run\nrun\n");
  EXPECT_EQ(outcome(run(counting, "<p>2</p>")), "<p>2</p>");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(context.cache_folder),
                          std::filesystem::directory_iterator()),
            4);
}

} // namespace
} // namespace zarvo::renderer
