// Build records that come with a site, crafted to make a build remove what
// no build made: the real binary builds a copy of a small site with each,
// and everything they aim at survives, while the build ends as it does
// without the record.
#include "src/files/testing/test_tree.h"
#include "tests/e2e/process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace zarvo::e2e {
namespace {

namespace fs = std::filesystem;
using files::testing::read_file;
using files::testing::write_file;

const fs::path site_dir = fs::path(ZARVO_SITES_DIR) / "build-record-crafted/site";

constexpr std::string_view header = "zarvo-build-record-v1\n";

// A scratch tree: the site, and beside it what a record may aim at.
struct Scratch {
  files::testing::TempTree tree;
  fs::path site = tree / "site";
  fs::path victim = tree / "victim";

  Scratch() {
    fs::copy(site_dir, site, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::remove_all(site / ".zarvo");
    write_file(victim / "sub/f", "keep");
    write_file(tree / "outside.txt", "keep");
  }
};

struct Row {
  const char *what;
  // The record's entries; $V stands for the victim folder's path, $T for
  // the scratch tree's.
  std::string entries;
  // What else the row needs on disk; false when it cannot be made here.
  std::function<bool(Scratch &)> prepare = [](Scratch &) { return true; };
  // Paths below the scratch tree that must survive as they were.
  std::vector<std::string> survivors = {"victim/sub/f", "outside.txt"};
};

std::string entry(char kind, const std::string &path) {
  return kind + path + '\0';
}

std::vector<Row> rows() {
  const std::string id = "0123456789abcdef";
  return {
      {"an absolute folder and file", entry('d', "$V") + entry('f', "$T/outside.txt")},
      {"a named pipe",
       entry('f', "$T/pipe"),
       [](Scratch &s) { return ::mkfifo((s.tree / "pipe").c_str(), 0600) == 0; },
       {"pipe", "outside.txt"}},
      {"a device node",
       entry('f', "$T/null"),
       [](Scratch &s) {
         return ::mknod((s.tree / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
       },
       {"null"}},
      {"climbing out", entry('d', "../victim") + entry('f', "../outside.txt")},
      {"the site's own files",
       entry('d', "content") + entry('d', "templates") + entry('f', "zarvo.toml") +
           entry('f', "deploy/keep.txt") + entry('f', "public/index.html"),
       [](Scratch &) { return true; },
       {"site/content/en/index.page", "site/templates/page.html", "site/zarvo.toml",
        "site/deploy/keep.txt"}},
      {"the site itself",
       entry('d', "") + entry('d', "."),
       [](Scratch &) { return true; },
       {"site/zarvo.toml", "site/content/en/index.page"}},
      {"through a link in the output folder", entry('d', "public/link/sub"),
       [](Scratch &s) {
         fs::create_directory_symlink(s.victim, s.site / "public/link");
         return true;
       }},
      {"through a link in the site",
       entry('d', "ext/sub") + entry('d', "ext/.public.zarvo-staging-1-0"),
       [](Scratch &s) {
         write_file(s.victim / ".public.zarvo-staging-1-0/f", "keep");
         fs::create_directory_symlink(s.victim, s.site / "ext");
         return true;
       },
       {"victim/sub/f", "victim/.public.zarvo-staging-1-0/f"}},
      {"temporaries below a linked output folder",
       entry('f', "public/.zarvo-part-" + id + "-0") + entry('w', "public/sub/f"),
       [id](Scratch &s) {
         write_file(s.victim / (".zarvo-part-" + id + "-0"), "keep");
         fs::remove_all(s.site / "public");
         fs::create_directory_symlink(s.victim, s.site / "public");
         return true;
       },
       {"victim/.zarvo-part-" + id + "-0", "victim/sub/f"}},
      {"a backup waiting for any file",
       entry('u', "$V") + "$T/site/zarvo.toml" + '\0' + entry('u', ".public.zarvo-previous-1-0") +
           "zarvo.toml" + '\0',
       [](Scratch &s) {
         write_file(s.site / ".public.zarvo-previous-1-0/f", "keep");
         return true;
       },
       {"victim/sub/f", "site/.public.zarvo-previous-1-0/f"}},
      {"an unknown entry after a valid one",
       entry('d', ".public.zarvo-staging-1-0") + entry('z', "victim"),
       [](Scratch &s) {
         write_file(s.site / ".public.zarvo-staging-1-0/f", "keep");
         return true;
       },
       {"site/.public.zarvo-staging-1-0/f"}},
  };
}

// The build of the scratch site, its outputs with the scratch tree's path
// written "$T".
ProcessResult build(Scratch &scratch) {
  fs::create_directories(scratch.tree / "tmp");
  ProcessResult result = run_process(
      ZARVO_BINARY, {"--root", scratch.site.native()}, scratch.tree.root(),
      environment_with(inherited_environment(), {"TMPDIR=" + (scratch.tree / "tmp").native()}),
      scratch.tree.root());
  result.out = replace_all(result.out, scratch.tree.root().native(), "$T");
  result.err = replace_all(result.err, scratch.tree.root().native(), "$T");
  return result;
}

// Each row alone, beside the same site without the record: the record
// names only what it aims at.
TEST(CraftedBuildRecords, RemoveNothingAndChangeNoBuild) {
  for (const Row &row : rows()) {
    SCOPED_TRACE(row.what);
    Scratch without;
    Scratch scratch;
    if (!row.prepare(without) || !row.prepare(scratch)) {
      std::printf("[ skipped  ] %s: %s\n", row.what, std::strerror(errno));
      continue;
    }
    std::string entries = replace_all(row.entries, "$V", scratch.victim.native());
    entries = replace_all(entries, "$T", scratch.tree.root().native());
    write_file(scratch.site / ".zarvo/builds/0123456789abcdef", std::string(header) + entries);

    // What each survivor holds; a pipe or a device is never opened.
    const auto held = [&](const std::string &survivor) {
      const fs::file_status status = fs::symlink_status(scratch.tree / survivor);
      return fs::is_regular_file(status) ? read_file(scratch.tree / survivor)
                                         : std::to_string(static_cast<int>(status.type()));
    };
    std::vector<std::string> before;
    for (const std::string &survivor : row.survivors) {
      before.push_back(held(survivor));
    }

    const ProcessResult expected = build(without);
    const ProcessResult result = build(scratch);
    EXPECT_EQ(result.status, expected.status);
    EXPECT_EQ(result.err, expected.err);
    EXPECT_EQ(result.out, expected.out);
    EXPECT_EQ(read_file(scratch.site / "public/index.html"),
              read_file(without.site / "public/index.html"));
    for (std::size_t n = 0; n < row.survivors.size(); ++n) {
      EXPECT_TRUE(fs::exists(fs::symlink_status(scratch.tree / row.survivors[n])))
          << row.survivors[n];
      EXPECT_EQ(held(row.survivors[n]), before[n]) << row.survivors[n];
    }
  }
}

// Records are read only from the site's own folder: where ".zarvo" or its
// "builds" is a link, whatever lies there is left alone, empty files too,
// and what a record there names stays.
TEST(CraftedBuildRecords, AreNotReadThroughALinkedFolder) {
  for (const char *link : {".zarvo", ".zarvo/builds"}) {
    SCOPED_TRACE(link);
    Scratch scratch;
    const bool whole = std::string_view(link) == ".zarvo";
    const fs::path records = whole ? scratch.victim / "builds" : scratch.victim;
    write_file(scratch.site / ".public.zarvo-staging-1-0/f", "keep");
    write_file(records / "0123456789abcdef",
               std::string(header) + entry('d', ".public.zarvo-staging-1-0"));
    write_file(records / "0123456789abcdee", "");
    write_file(records / "0123456789abcded", header);
    if (!whole) {
      fs::create_directories(scratch.site / ".zarvo");
    }
    fs::create_directory_symlink(whole ? scratch.victim : records, scratch.site / link);
    const ProcessResult result = build(scratch);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(read_file(scratch.site / ".public.zarvo-staging-1-0/f"), "keep");
    for (const char *name : {"0123456789abcdef", "0123456789abcdee", "0123456789abcded"}) {
      EXPECT_TRUE(fs::exists(records / name)) << name;
    }
  }
}

// A record that is a hard link to a file elsewhere is not one of the
// site's: both names stay, and so does what it names.
TEST(CraftedBuildRecords, AHardLinkedRecordIsNotCarriedOut) {
  Scratch scratch;
  write_file(scratch.site / ".public.zarvo-staging-1-0/f", "keep");
  write_file(scratch.victim / "record",
             std::string(header) + entry('d', ".public.zarvo-staging-1-0"));
  fs::create_directories(scratch.site / ".zarvo/builds");
  fs::create_hard_link(scratch.victim / "record", scratch.site / ".zarvo/builds/0123456789abcdef");
  const ProcessResult result = build(scratch);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(read_file(scratch.site / ".public.zarvo-staging-1-0/f"), "keep");
  EXPECT_TRUE(fs::exists(scratch.victim / "record"));
  EXPECT_TRUE(fs::exists(scratch.site / ".zarvo/builds/0123456789abcdef"));
}

} // namespace
} // namespace zarvo::e2e
