// The real binary meeting what may happen to the output folder and beside
// it while a build runs: another build that replaces the output under a
// quick build, and a build that runs out of descriptors at any of its
// openings.
#include "src/files/testing/bounded_wait.h"
#include "src/files/testing/test_tree.h"
#include "tests/e2e/scratch_builds.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::e2e {
namespace {

namespace fs = std::filesystem;
using files::testing::read_file;
using files::testing::TempTree;

// A site of two pages, "a" and "b", each with the text `text`.
void write_two_pages(TempTree &tree, const std::string &text) {
  tree.file("site/zarvo.toml", "[site]\n"
                               "origin = \"https://example.org\"\n"
                               "time_zone = \"UTC\"\n"
                               "[i18n]\n"
                               "default_locale = \"en\"\n"
                               "locales.en.direction = \"ltr\"\n");
  for (const char *page : {"a", "b"}) {
    tree.file(std::string("site/content/en/") + page + ".page",
              std::string("template = \"page.html\"\ntitle = \"") + page + "\"\ncontent.body = \"" +
                  page + ".md\"\n");
    tree.file(std::string("site/content/en/") + page + ".md", text);
  }
  tree.file("site/templates/page.html", "<head></head>{{ markdown(content=\"body\") }}");
}

// A quick build that a full build's swap overtakes: stopped (by strace, at
// its first rename, the first document it publishes) until a whole full
// build has replaced the output folder and removed the one the quick
// build writes into. It fails, saying that another build replaced the
// output and how to publish its edits, not that a file could not be
// written; the full build's output stands, and nothing is left.
TEST(OutputFolder, AQuickBuildWhoseOutputAnotherBuildReplacedSaysSo) {
  if (!strace_runs()) {
    GTEST_SKIP() << "strace cannot trace here";
  }
  TempTree tree;
  write_two_pages(tree, "Before.\n");
  const fs::path site = tree / "site";
  const fs::path temporary = tree.folder("tmp");
  const std::vector<std::string> full = {ZARVO_BINARY, "--root", site.native()};
  ASSERT_EQ(run_quietly(full, temporary), 0);
  const auto published = fs::last_write_time(site / "public/a.html");
  for (const char *page : {"a", "b"}) {
    const fs::path source = site / "content/en" / (std::string(page) + ".md");
    files::testing::write_file(source, "Edited.\n");
    fs::last_write_time(source, published + std::chrono::seconds(10));
  }

  // strace reports the stop on the pipe `trace`, after the pid of the
  // process it stopped.
  int trace[2];
  ASSERT_EQ(::pipe(trace), 0);
  const fs::path report = tree / "quick.err";
  std::fflush(nullptr);
  const pid_t strace = ::fork();
  if (strace == 0) {
    ::dup2(trace[1], 3);
    const int err = ::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(err, 2);
    set_traced_environment(temporary);
    const char *argv[] = {"strace",
                          "-f",
                          "-qq",
                          "-o",
                          "/dev/fd/3",
                          "-e",
                          "trace=rename,renameat,renameat2",
                          "-e",
                          "inject=rename,renameat,renameat2:signal=SIGSTOP:when=1",
                          ZARVO_BINARY,
                          "--root",
                          site.c_str(),
                          "--quick",
                          nullptr};
    ::execvp("strace", const_cast<char **>(argv));
    ::_exit(127);
  }
  ::close(trace[1]);
  std::string seen;
  while (seen.find("--- stopped by SIGSTOP ---") == std::string::npos) {
    char buffer[512];
    ssize_t got = -1;
    if (files::testing::readable_within_bound(trace[0])) {
      got = ::read(trace[0], buffer, sizeof buffer);
    }
    if (got <= 0) {
      break;
    }
    seen.append(buffer, static_cast<std::size_t>(got));
  }
  const pid_t quick = static_cast<pid_t>(std::atoi(seen.c_str()));
  const bool stopped = seen.find("--- stopped by SIGSTOP ---") != std::string::npos && quick > 0;
  EXPECT_TRUE(stopped) << seen;
  if (stopped) {
    EXPECT_EQ(run_quietly(full, temporary), 0);
    ::kill(quick, SIGCONT);
  }
  const std::optional<int> status = files::testing::wait_for_child(strace);
  if (!status) {
    ::kill(strace, SIGKILL);
    ::waitpid(strace, nullptr, 0);
  }
  ::close(trace[0]);
  ASSERT_TRUE(stopped);
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 1)
      << files::testing::status_text(status);
  EXPECT_EQ(read_file(report),
            "Error: could not write output " + (site / "public").native() +
                "\n  caused by: another build replaced the output folder while this one wrote "
                "into it; run a build without --quick to publish these edits\n");
  EXPECT_EQ(read_file(site / "public/b.html"), "<head></head><p>Edited.</p>\n");
  EXPECT_EQ(leftovers(site, temporary), std::vector<std::string>{});
}

// A build that runs out of descriptors, at whichever opening it does,
// leaves nothing that the next build keeps: in particular not the staging
// folder (which a site without renderers makes while descriptors are
// fewest) or the workspace session folder (which a site with a workspace
// renderer makes first) that it made and could not open.
TEST(OutputFolder, ABuildOutOfDescriptorsLeavesNothingTheNextBuildKeeps) {
  for (const bool renderers : {false, true}) {
    SCOPED_TRACE(renderers ? "a site with renderers" : "a site without renderers");
    TempTree tree;
    if (renderers) {
      write_renderer_site(tree);
    } else {
      write_two_pages(tree, "Text.\n");
    }
    const fs::path site = tree / "site";
    const fs::path temporary = tree.folder("tmp");
    const std::vector<std::string> build = {ZARVO_BINARY, "--root", site.native(),
                                            "--allow-external-renderers", "--refresh-renderers"};
    ASSERT_EQ(run_quietly(build, temporary), 0);
    const fs::path page = site / (renderers ? "public/index.html" : "public/a.html");
    const std::string whole = read_file(page);
    // A build needs some dozens of descriptors; one that never ends with
    // this many is a fault of its own.
    constexpr rlim_t most = 256;
    rlim_t limit = 3;
    for (; limit < most; ++limit) {
      SCOPED_TRACE("at most " + std::to_string(limit) + " descriptors");
      const int status = run_quietly(build, temporary, limit);
      ASSERT_EQ(run_quietly(build, temporary), 0);
      EXPECT_EQ(leftovers(site, temporary), std::vector<std::string>{});
      EXPECT_EQ(read_file(page), whole);
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        break;
      }
    }
    EXPECT_LT(limit, most);
  }
}

} // namespace
} // namespace zarvo::e2e
