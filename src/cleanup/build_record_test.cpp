#include "src/cleanup/build_record.h"

#include "src/cleanup/ended_builds.h"
#include "src/cleanup/hold.h"
#include "src/cleanup/last_removals.h"
#include "src/cleanup/testing/failing_calls.h"
#include "src/cleanup/testing/in_a_child.h"
#include "src/cleanup/testing/made_for_ending.h"
#include "src/cleanup/testing/records.h"
#include "src/files/layout.h"
#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace zarvo::cleanup {
namespace {

namespace fs = std::filesystem;
using files::testing::read_file;
using files::testing::TempTree;
using testing::in_a_child;
using testing::records_in;

// The entries of the one record of `site`, "<kind><path>" each, the second
// field of a backup after a space.
std::vector<std::string> entries_of_record(const fs::path &site) {
  const std::vector<std::string> names = records_in(site);
  if (names.size() != 1) {
    return {"records: " + std::to_string(names.size())};
  }
  const std::string text = read_file(build_records_folder(site) / names.front());
  std::vector<std::string> entries;
  std::size_t at = std::string_view("zarvo-build-record-v1\n").size();
  while (at < text.size()) {
    const std::size_t end = text.find('\0', at);
    std::string entry = text.substr(at, end - at);
    at = end + 1;
    if (entry.starts_with('b')) {
      const std::size_t second = text.find('\0', at);
      entry += " " + text.substr(at, second - at);
      at = second + 1;
    }
    entries.push_back(entry);
  }
  return entries;
}

TEST(BuildRecord, ABuildThatEndsWithEverythingSettledLeavesNoRecordAndNoEmptyFolder) {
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
      record.settle();
    }
    EXPECT_FALSE(fs::exists(site / ".zarvo/builds"));
    EXPECT_EQ(fs::exists(site / ".zarvo"), state_folder_there);
  }
}

// What is not settled when the build ends (a staging folder that could not
// be removed, a backup the swap had to leave) is for the next build, which
// needs the record to find it.
TEST(BuildRecord, ARecordNamingWhatIsNotSettledStays) {
  TempTree site;
  {
    BuildRecord record(site.root());
    record.add_folder(site / ".public.zarvo-staging-1-0");
    record.add_file(site / "public/.zarvo-part-x-0");
    record.settle();
  }
  EXPECT_EQ(records_in(site.root()).size(), 1u);
}

// A folder whose identity cannot be read is not marked, and its maker is
// told, so that it acts on nothing that a kill would leave unmarked.
TEST(BuildRecord, AnIdentityThatCannotBeReadIsReported) {
  TempTree site;
  const std::string seen = files::testing::answer_in_child([&]() -> std::string {
    BuildRecord record(site.root());
    const BuildRecord::Entry entry = record.add_folder(site / ".public.zarvo-staging-1-0");
    const files::Descriptor folder(::open(site.root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (std::string failed = testing::fail_calls({SYS_fstat, SYS_newfstatat}, EIO);
        !failed.empty()) {
      return failed;
    }
    return record.identify(entry, folder.get()).message();
  });
  if (seen.starts_with("skip: ")) {
    GTEST_SKIP() << seen.substr(6);
  }
  EXPECT_EQ(seen, "Input/output error");
  EXPECT_EQ(entries_of_record(site.root()), std::vector<std::string>{"d.public.zarvo-staging-1-0"});
}

TEST(BuildRecord, TemporaryNamesAreTheRecordsOwn) {
  TempTree site;
  BuildRecord first(site.root());
  BuildRecord second(site.root());
  const std::string a = first.temporary_name();
  EXPECT_TRUE(a.starts_with(".zarvo-part-")) << a;
  EXPECT_NE(a, first.temporary_name());
  EXPECT_NE(a, second.temporary_name());
  const std::vector<std::string> records = records_in(site.root());
  EXPECT_TRUE(std::ranges::find(records, a.substr(12, 16)) != records.end())
      << "the record is made first, so that its name is the temporary's: " << a;
}

// Paths below the site root are written relative to it, whatever the root's
// spelling was on the command line: the clean-up finds them there.
TEST(BuildRecord, NamesPathsBelowTheRootRelativeToIt) {
  TempTree tree;
  tree.folder("k1");
  const fs::path previous = fs::current_path();
  fs::current_path(tree.root());
  {
    const fs::path root = files::settled_site_root("./k1//");
    ASSERT_EQ(root, "k1");
    BuildRecord record(root);
    record.add_folder(root / ".public.zarvo-staging-1-0");
    record.add_file(root / "public/posts" / record.temporary_name());
    record.add_session_folder(tree / "k1/tmp/zarvo-renderer-session-Abc123");
    struct stat whole {};
    whole.st_dev = 7;
    whole.st_ino = 42;
    record.add_backup(root / ".public.zarvo-previous-1-1", whole);
    record.add_in_place(root / "public/big.bin");
    const std::vector<std::string> entries = entries_of_record(root);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0], "d.public.zarvo-staging-1-0");
    EXPECT_TRUE(entries[1].starts_with("fpublic/posts/.zarvo-part-")) << entries[1];
    EXPECT_EQ(entries[2], "d" + (tree / "k1/tmp/zarvo-renderer-session-Abc123").native())
        << "absolute, also below the site root";
    EXPECT_EQ(entries[3], "b.public.zarvo-previous-1-1 7:42");
    EXPECT_EQ(entries[4], "wpublic/big.bin");
    for (int n = 0; n < 5; ++n) {
      record.settle();
    }
  }
  fs::current_path(previous);
}

// Records are read only from a folder of the site's own, so none is written
// where it would never be read: the build goes on without one.
TEST(BuildRecord, NoRecordIsMadeThroughALink) {
  for (const char *link : {".zarvo", ".zarvo/builds"}) {
    SCOPED_TRACE(link);
    TempTree tree;
    tree.folder("site");
    const fs::path elsewhere = tree.folder("elsewhere");
    tree.link(fs::path("site") / link, elsewhere);
    {
      BuildRecord record(tree / "site");
      record.add_file(tree / "site/public/.zarvo-part-x-0");
      record.settle();
      EXPECT_TRUE(files::testing::names_in(elsewhere).empty());
    }
    EXPECT_TRUE(files::testing::names_in(elsewhere).empty());
  }
}

// A process that must end at once removes the folders prepared for it and
// deletes its record, unless the record still names something else.
TEST(BuildRecord, TheEndNowRemovesPreparedFoldersAndARecordWithNothingElseLeft) {
  for (const bool temporary_left : {false, true}) {
    SCOPED_TRACE(temporary_left ? "a temporary still there" : "nothing else");
    TempTree site;
    const int status = in_a_child([&] {
      auto *record = new BuildRecord(site.root()); // never released: the process ends first
      testing::made_for_ending(*record, site.root(), ".public.zarvo-staging-1-0");
      files::testing::write_file(site / ".public.zarvo-staging-1-0/a/index.html", "x");
      if (temporary_left) {
        record->add_file(site / "public/.zarvo-part-x-0");
      }
      end_now(true);
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(fs::exists(site / ".public.zarvo-staging-1-0"));
    EXPECT_EQ(records_in(site.root()).size(), temporary_left ? 1u : 0u);
    EXPECT_EQ(fs::exists(site / ".zarvo"), temporary_left);
  }
}

} // namespace
} // namespace zarvo::cleanup
