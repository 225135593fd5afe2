// The real binary meeting what may happen to the output folder and beside
// it while a build runs: a build that runs out of descriptors at any of its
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
