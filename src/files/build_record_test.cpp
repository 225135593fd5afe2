#include "src/files/build_record.h"

#include "src/files/hold.h"
#include "src/files/testing/build_to_kill.h"
#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <vector>

namespace zarvo::files {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempTree;

std::vector<std::string> records_in(const fs::path &site) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto &entry : fs::directory_iterator(build_records_folder(site), error)) {
    names.push_back(entry.path().filename().native());
  }
  return names;
}

// Runs `make` with a record of its own in a child process that then dies
// without tidying up, as a killed build does.
void in_a_killed_build(const fs::path &site, const std::function<void(BuildRecord &)> &make) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    auto *record = new BuildRecord(site); // never released: the process dies first
    make(*record);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void make_file(const fs::path &path, BuildRecord &record) {
  record.add_file(path);
  std::ofstream(path) << "<p>ha";
}

void make_folder(const fs::path &path, BuildRecord &record) {
  record.add_folder(path);
  fs::create_directories(path / "a/b");
  std::ofstream(path / "a/b/index.html") << "x";
}

TEST(BuildRecord, ABuildThatEndsLeavesNoRecordAndNoEmptyFolder) {
  for (const bool state_folder_there : {false, true}) {
    SCOPED_TRACE(state_folder_there ? "a cache in .zarvo" : "no .zarvo before");
    TempTree site;
    if (state_folder_there) {
      site.folder(".zarvo/cache");
    }
    { BuildRecord unused(site.root()); }
    EXPECT_EQ(fs::exists(site / ".zarvo"), state_folder_there) << "made only when needed";
    {
      BuildRecord record(site.root());
      record.add_file(site / "public/.zarvo-part-x-0");
      ASSERT_EQ(records_in(site.root()).size(), 1u);
    }
    EXPECT_FALSE(fs::exists(site / ".zarvo/builds"));
    EXPECT_EQ(fs::exists(site / ".zarvo"), state_folder_there);
  }
}

TEST(BuildRecord, TemporaryNamesAreTheRecordsOwn) {
  TempTree site;
  BuildRecord first(site.root());
  BuildRecord second(site.root());
  const std::string a = first.temporary_name();
  EXPECT_TRUE(a.starts_with(".zarvo-part-")) << a;
  EXPECT_NE(a, first.temporary_name());
  EXPECT_NE(a, second.temporary_name());
}

// What a killed build named goes, and nothing else: not a file named like
// its temporaries, not a folder that a running build holds under a name it
// named, not the things a running build named.
TEST(BuildRecord, TheNextBuildRemovesExactlyWhatAKilledBuildNamed) {
  TempTree site;
  site.file("public/.zarvo-output", "zarvo-output-v1\n");
  site.file("public/sub/index.html", "<p>old</p>");
  const fs::path temporary_dir = site.folder("tmp");
  in_a_killed_build(site.root(), [&](BuildRecord &record) {
    make_file(site / ("public/sub/" + record.temporary_name()), record);
    make_folder(site / ".public.zarvo-staging-1-0", record);
    make_folder(temporary_dir / "zarvo-renderer-session-Dead01", record);
    make_folder(site / ".public.zarvo-staging-1-1", record);     // another build's by now
    record.add_file(site / "public/sub/.zarvo-part-never-made"); // killed before making it
  });
  ASSERT_EQ(records_in(site.root()).size(), 1u);
  // Another build made a folder of the same name since, and holds it.
  Descriptor other(::open((site / ".public.zarvo-staging-1-1").c_str(), O_RDONLY | O_DIRECTORY));
  ASSERT_EQ(::flock(other.get(), LOCK_SH), 0);
  // Named alike, but no record names them.
  const std::vector<std::string> alike = {"public/.zarvo-part-0123456789abcdef-0",
                                          "public/.zarvo-copy-1-1", ".public.zarvo-staging-1-2/x"};
  for (const std::string &name : alike) {
    site.file(name, "published");
  }
  // A running build's record and what it named.
  BuildRecord running(site.root());
  const std::string running_temporary = "public/" + running.temporary_name();
  make_file(site / running_temporary, running);
  make_folder(site / ".public.zarvo-staging-7-0", running);

  remove_what_ended_builds_left(site.root());

  std::vector<std::string> left;
  for (const auto &entry : fs::recursive_directory_iterator(site.root())) {
    if (entry.is_regular_file() && !entry.path().native().contains("/.zarvo/")) {
      left.push_back(entry.path().lexically_relative(site.root()).native());
    }
  }
  std::ranges::sort(left);
  std::vector<std::string> expected = {".public.zarvo-staging-1-1/a/b/index.html",
                                       ".public.zarvo-staging-1-2/x",
                                       ".public.zarvo-staging-7-0/a/b/index.html",
                                       "public/.zarvo-copy-1-1",
                                       "public/.zarvo-output",
                                       "public/.zarvo-part-0123456789abcdef-0",
                                       running_temporary,
                                       "public/sub/index.html"};
  std::ranges::sort(expected);
  EXPECT_EQ(left, expected);
  EXPECT_FALSE(fs::exists(temporary_dir / "zarvo-renderer-session-Dead01"));
  EXPECT_EQ(records_in(site.root()).size(), 1u) << "only the running build's record is left";
}

// The previous output of a build killed in the middle of its swap may be
// the only complete copy of the site: it stays, and so does its record,
// until the output folder is whole again.
TEST(BuildRecord, AFolderKeptUntilAFileExistsStaysUntilThen) {
  TempTree site;
  in_a_killed_build(site.root(), [&](BuildRecord &record) {
    record.add_folder_until(site / ".public.zarvo-previous-1-0", site / "public/.zarvo-output");
    fs::create_directories(site / ".public.zarvo-previous-1-0");
    std::ofstream(site / ".public.zarvo-previous-1-0/index.html") << "<p>old</p>";
  });
  remove_what_ended_builds_left(site.root());
  EXPECT_EQ(read_file(site / ".public.zarvo-previous-1-0/index.html"), "<p>old</p>");
  EXPECT_EQ(records_in(site.root()).size(), 1u);

  site.file("public/.zarvo-output", "zarvo-output-v1\n");
  remove_what_ended_builds_left(site.root());
  EXPECT_FALSE(fs::exists(site / ".public.zarvo-previous-1-0"));
  EXPECT_TRUE(records_in(site.root()).empty());
}

// What is not a record is no business of the clean-up; a record cut short
// at its first line is one whose maker was stopped before it named
// anything.
TEST(BuildRecord, OnlyRecordsAreRead) {
  TempTree site;
  site.file(".zarvo/builds/notes.txt", "keep me");
  site.file(".zarvo/builds/cut-short", "zarvo-build");
  site.file(".zarvo/builds/later-version", std::string("zarvo-build-record-v1\nzpublic") + '\0');
  site.file("public/keep", "x");
  remove_what_ended_builds_left(site.root());
  std::vector<std::string> names = records_in(site.root());
  std::ranges::sort(names);
  EXPECT_EQ(names, (std::vector<std::string>{"later-version", "notes.txt"}));
  EXPECT_TRUE(fs::exists(site / "public/keep"));
}

// A build killed as process 1 of its PID namespace: while it runs, nothing
// it named goes; once it is killed, all of it goes.
TEST(BuildRecord, TheLeftoversOfTheFirstProcessOfANamespaceGoOnceItIsKilled) {
  TempTree site;
  site.folder("public");
  testing::BuildToKill killed;
  const auto started = killed.start(
      [&] {
        auto *record = new BuildRecord(site.root());
        make_file(site / ("public/" + record->temporary_name()), *record);
        const fs::path staging = site / ".public.zarvo-staging-1-0";
        record->add_folder(staging);
        fs::create_directories(staging);
        static Descriptor hold(::open(staging.c_str(), O_RDONLY | O_DIRECTORY));
        return hold_new(hold.get(), AT_FDCWD, staging.c_str());
      },
      testing::BuildToKill::Where::first_of_a_pid_namespace);
  if (started == testing::BuildToKill::Start::no_namespace) {
    GTEST_SKIP() << "no PID namespace can be made here (needs CAP_SYS_ADMIN or user namespaces)";
  }
  ASSERT_EQ(started, testing::BuildToKill::Start::running);
  const auto count = [&] {
    return std::ranges::distance(fs::directory_iterator(site / "public")) +
           (fs::exists(site / ".public.zarvo-staging-1-0") ? 1 : 0);
  };
  ASSERT_EQ(count(), 2);
  remove_what_ended_builds_left(site.root());
  EXPECT_EQ(count(), 2) << "held by a running build";
  killed.kill();
  remove_what_ended_builds_left(site.root());
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(records_in(site.root()).empty());
}

} // namespace
} // namespace zarvo::files
