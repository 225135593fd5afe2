#include "src/cleanup/ended_builds.h"

#include "src/cleanup/build_record.h"
#include "src/cleanup/detail/record_format.h"
#include "src/cleanup/hold.h"
#include "src/cleanup/testing/build_to_kill.h"
#include "src/cleanup/testing/failing_calls.h"
#include "src/cleanup/testing/mount_namespace.h"
#include "src/cleanup/testing/records.h"
#include "src/files/testing/test_tree.h"
#include "src/files/testing/unprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

namespace zarvo::cleanup {
namespace {

namespace fs = std::filesystem;
using files::testing::read_file;
using files::testing::TempTree;
using testing::records_in;

const std::string key(64, 'a');
// The records written by hand below are of the first version, which marks
// no folder: what they show of the checks holds for both versions.
constexpr std::string_view header = "zarvo-build-record-v1\n";

// A site below a tree of its own, with a workspace folder beside it.
struct Site {
  TempTree tree;
  fs::path root = tree.folder("site");
  fs::path workspace = tree.folder("tmp");

  BuildPlaces places() const {
    return {.site_root = root,
            .output_dir = {"public"},
            .cache_dir = {".zarvo", "cache", "renderers", "v1"},
            .workspace_base = workspace};
  }
  fs::path operator/(const fs::path &relative) const { return root / relative; }
  fs::path file(const fs::path &relative, std::string_view text = "x") {
    files::testing::write_file(root / relative, text);
    return root / relative;
  }
  // A record as a build writes one: the header, then each entry with its
  // NUL bytes as written.
  void record(std::string_view name, std::string_view entries) {
    file(".zarvo/builds/" + std::string(name), std::string(header) + std::string(entries));
  }
  void clean(bool output_whole = false) const {
    remove_what_ended_builds_left(places(), output_whole);
  }
};

std::string entry(char kind, const std::string &path) {
  return kind + path + '\0';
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

// Makes the folder at `path` as a build makes one: named first, then told
// to the record as its own.
void identify(BuildRecord &record, BuildRecord::Entry entry, const fs::path &path) {
  const files::Descriptor made(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(made.valid()) << path;
  ASSERT_FALSE(record.identify(entry, made.get())) << path;
}

void make_folder(const fs::path &path, BuildRecord &record) {
  const BuildRecord::Entry entry = record.add_folder(path);
  fs::create_directories(path / "a/b");
  identify(record, entry, path);
  std::ofstream(path / "a/b/index.html") << "x";
}

std::vector<std::string> files_below(const fs::path &root) {
  std::vector<std::string> left;
  for (const auto &entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && !entry.path().native().contains("/.zarvo/builds")) {
      left.push_back(entry.path().lexically_relative(root).native());
    }
  }
  std::ranges::sort(left);
  return left;
}

// What a killed build named goes, and nothing else: not a file named like
// its temporaries, not a folder that a running build holds under a name it
// named, not the things a running build named.
TEST(EndedBuilds, TheNextBuildRemovesExactlyWhatAKilledBuildNamed) {
  Site site;
  site.file("public/.zarvo-output", "zarvo-output-v1\n");
  site.file("public/sub/index.html", "<p>old</p>");
  in_a_killed_build(site.root, [&](BuildRecord &record) {
    make_file(site / ("public/sub/" + record.temporary_name()), record);
    fs::create_directories(site / ".zarvo/cache/renderers/v1");
    make_file(site / (".zarvo/cache/renderers/v1/" + key + ".tmp-1-2"), record);
    make_folder(site / ".public.zarvo-staging-1-0", record);
    const fs::path session = site.workspace / "zarvo-renderer-session-Dead01";
    const BuildRecord::Entry entry = record.add_session_folder(session);
    files::testing::write_file(session / "a/b/index.html", "x");
    identify(record, entry, session);
    make_folder(site / ".public.zarvo-staging-1-1", record);           // another build's by now
    record.add_file(site / ("public/sub/" + record.temporary_name())); // killed before making it
  });
  ASSERT_EQ(records_in(site.root).size(), 1u);
  // Another build made a folder of the same name since, and holds it.
  files::Descriptor other(
      ::open((site / ".public.zarvo-staging-1-1").c_str(), O_RDONLY | O_DIRECTORY));
  ASSERT_EQ(::flock(other.get(), LOCK_SH), 0);
  // Named alike, but no record names them.
  const std::vector<std::string> alike = {"public/.zarvo-part-0123456789abcdef-0",
                                          ".zarvo/cache/renderers/v1/" + key + ".tmp-1-3",
                                          ".public.zarvo-staging-1-2/x"};
  for (const std::string &name : alike) {
    site.file(name, "published");
  }
  // A running build's record and what it named.
  BuildRecord running(site.root);
  const std::string running_temporary = "public/" + running.temporary_name();
  make_file(site / running_temporary, running);
  make_folder(site / ".public.zarvo-staging-7-0", running);

  site.clean();

  std::vector<std::string> expected = {".public.zarvo-staging-1-1/a/b/index.html",
                                       ".public.zarvo-staging-1-2/x",
                                       ".public.zarvo-staging-7-0/a/b/index.html",
                                       ".zarvo/cache/renderers/v1/" + key + ".tmp-1-3",
                                       "public/.zarvo-output",
                                       "public/.zarvo-part-0123456789abcdef-0",
                                       running_temporary,
                                       "public/sub/index.html"};
  std::ranges::sort(expected);
  EXPECT_EQ(files_below(site.root), expected);
  EXPECT_FALSE(fs::exists(site.workspace / "zarvo-renderer-session-Dead01"));
  EXPECT_EQ(records_in(site.root).size(), 1u) << "only the running build's record is left";
  running.settle();
  running.settle();
}

// A record comes with a site like any of its files, so it decides nothing
// that is not checked: one entry that no build would write makes the whole
// record someone else's. Nothing it names is touched, not even what a
// build would make, and the record file alone goes.
TEST(EndedBuilds, ARecordWithAnEntryNoBuildWritesIsCarriedOutNowhere) {
  const std::vector<std::string> foreign = {
      "zpublic" + std::string(1, '\0'),                    // a kind no build writes
      entry('d', "content"),                               // not a shape any build makes
      entry('f', "public/index.html"),                     //
      entry('f', "public/.zarvo-part-fedcba9876543210-0"), // another record's temporary
      entry('f', ".zarvo/cache/renderers/v1/k.tmp-1-2"),   // not a key
      entry('f', "public/" + key + ".tmp-1-2"),            // a cache temporary out of the cache
      entry('d', ""),                                      //
      entry('d', "."),                                     //
      entry('d', "../.public.zarvo-staging-1-0"),          // climbing out
      entry('d', "/srv/site/.public.zarvo-staging-1-0"),   // an absolute staging folder
      entry('b', ".public.zarvo-previous-1-0") + "zarvo.toml" + '\0', // no identity
  };
  for (const std::string &bad : foreign) {
    SCOPED_TRACE(bad);
    Site site;
    site.file(".public.zarvo-staging-1-0/index.html");
    site.record("0123456789abcdef", entry('d', ".public.zarvo-staging-1-0") + bad);
    site.clean();
    EXPECT_TRUE(fs::exists(site / ".public.zarvo-staging-1-0/index.html"));
    EXPECT_TRUE(records_in(site.root).empty());
  }
}

// An entry of a shape builds make, in a place that is not this site's
// (the output folder was configured elsewhere since, the workspace folder
// is another), is passed over; the rest of the record is carried out.
TEST(EndedBuilds, WhatIsNamedElsewhereIsPassedOver) {
  Site site;
  const fs::path other_workspace = site.tree.folder("other-tmp");
  site.file(".public.zarvo-staging-1-0/index.html");
  site.file(".old.zarvo-staging-1-1/index.html");
  site.file("old/.zarvo-part-0123456789abcdef-0");
  files::testing::write_file(other_workspace / "zarvo-renderer-session-Abc123/x", "x");
  site.record("0123456789abcdef",
              entry('d', ".public.zarvo-staging-1-0") + entry('d', ".old.zarvo-staging-1-1") +
                  entry('f', "old/.zarvo-part-0123456789abcdef-0") +
                  entry('d', (other_workspace / "zarvo-renderer-session-Abc123").native()));
  site.clean();
  EXPECT_FALSE(fs::exists(site / ".public.zarvo-staging-1-0"));
  EXPECT_TRUE(fs::exists(site / ".old.zarvo-staging-1-1/index.html"));
  EXPECT_TRUE(fs::exists(site / "old/.zarvo-part-0123456789abcdef-0"));
  EXPECT_TRUE(fs::exists(other_workspace / "zarvo-renderer-session-Abc123/x"));
  EXPECT_TRUE(records_in(site.root).empty());
}

// The places are reached from the site root without following a link, and
// the things in them are taken without one either.
TEST(EndedBuilds, NothingIsReachedThroughALink) {
  Site site;
  const fs::path elsewhere = site.tree.folder("elsewhere");
  files::testing::write_file(elsewhere / ".zarvo-part-0123456789abcdef-0", "keep");
  files::testing::write_file(elsewhere / "sub/.zarvo-part-0123456789abcdef-1", "keep");
  files::testing::write_file(elsewhere / "big.bin", "keep");
  site.tree.link("site/public", elsewhere);
  site.tree.link("site/.public.zarvo-staging-1-0", elsewhere);
  site.record("0123456789abcdef", entry('f', "public/.zarvo-part-0123456789abcdef-0") +
                                      entry('f', "public/sub/.zarvo-part-0123456789abcdef-1") +
                                      entry('w', "public/big.bin") +
                                      entry('d', ".public.zarvo-staging-1-0"));
  const struct stat before = [&] {
    struct stat info {};
    ::stat((elsewhere / "big.bin").c_str(), &info);
    return info;
  }();
  site.clean();
  EXPECT_EQ(files::testing::names_in(elsewhere),
            (std::set<std::string>{".zarvo-part-0123456789abcdef-0", "big.bin", "sub"}));
  EXPECT_TRUE(fs::exists(elsewhere / "sub/.zarvo-part-0123456789abcdef-1"));
  struct stat after {};
  ::stat((elsewhere / "big.bin").c_str(), &after);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << "its time is left alone too";
  EXPECT_TRUE(fs::is_symlink(site / ".public.zarvo-staging-1-0"));
}

// Records are read only from a folder of the site's own: ".zarvo" may be a
// link to a cache shared on purpose, whose files are no record of this
// site's builds, and are left as they are, empty ones too.
TEST(EndedBuilds, RecordsAreReadOnlyFromTheSitesOwnFolder) {
  for (const char *link : {".zarvo", ".zarvo/builds"}) {
    SCOPED_TRACE(link);
    Site site;
    site.file(".public.zarvo-staging-1-0/index.html");
    const fs::path shared = site.tree.folder("shared");
    const fs::path records = std::string_view(link) == ".zarvo" ? shared / "builds" : shared;
    files::testing::write_file(records / "0123456789abcdef",
                               std::string(header) + entry('d', ".public.zarvo-staging-1-0"));
    files::testing::write_file(records / "0123456789abcdee", "");
    files::testing::write_file(records / "0123456789abcded", header);
    site.tree.link(fs::path("site") / link, std::string_view(link) == ".zarvo" ? shared : records);
    site.clean();
    EXPECT_TRUE(fs::exists(site / ".public.zarvo-staging-1-0/index.html"));
    EXPECT_EQ(files::testing::names_in(records),
              (std::set<std::string>{"0123456789abcded", "0123456789abcdee", "0123456789abcdef"}));
  }
}

// Only a record file of the site's own counts: one with a record's name,
// regular, with one link. A record cut before its first line was written
// named nothing yet.
TEST(EndedBuilds, OnlyRecordsAreRead) {
  Site site;
  site.file(".public.zarvo-staging-1-0/index.html");
  const std::string named = std::string(header) + entry('d', ".public.zarvo-staging-1-0");
  site.file(".zarvo/builds/notes.txt", named);
  site.file(".zarvo/builds/0123456789ABCDEF", named);
  site.file(".zarvo/builds/0123456789abcde", named);
  site.file(".zarvo/builds/fedcba9876543210", "zarvo-build");
  const fs::path outside = site.tree.file("outside-record", named);
  fs::create_hard_link(outside, site / ".zarvo/builds/0123456789abcdef");
  site.clean();
  EXPECT_TRUE(fs::exists(site / ".public.zarvo-staging-1-0/index.html"));
  EXPECT_EQ(records_in(site.root), (std::vector<std::string>{"0123456789ABCDEF", "0123456789abcde",
                                                             "0123456789abcdef", "notes.txt"}));
  EXPECT_EQ(read_file(outside), named);
}

// A large record is read whole; an entry longer than any path is no entry
// a build wrote.
TEST(EndedBuilds, ALargeRecordIsReadWholeAndAnOverlongEntryIsForeign) {
  Site site;
  std::string entries;
  for (int n = 0; n < 40000; ++n) {
    const std::string path =
        "public/p" + std::to_string(n % 7) + "/.zarvo-part-0123456789abcdef-" + std::to_string(n);
    entries += entry('f', path);
    if (n % 1000 == 0) {
      site.file(path);
    }
  }
  site.record("0123456789abcdef", entries);
  site.file(".public.zarvo-staging-1-0/index.html");
  site.record("fedcba9876543210", entry('d', ".public.zarvo-staging-1-0") +
                                      entry('f', "public/" + std::string(9000, 'a')));
  site.clean();
  EXPECT_EQ(files_below(site / "public"), std::vector<std::string>{});
  EXPECT_TRUE(fs::exists(site / ".public.zarvo-staging-1-0/index.html"));
  EXPECT_TRUE(records_in(site.root).empty());
}

// A kill may cut the last entry short: the record ends before it, and
// what it named before is carried out.
TEST(EndedBuilds, ALastEntryCutShortIsTheEndOfItsRecord) {
  Site site;
  site.file(".public.zarvo-staging-1-0/index.html");
  site.file(".public.zarvo-staging-1-1/index.html");
  site.record("0123456789abcdef",
              entry('d', ".public.zarvo-staging-1-0") + "d.public.zarvo-staging-1-1");
  site.clean();
  EXPECT_FALSE(fs::exists(site / ".public.zarvo-staging-1-0"));
  EXPECT_TRUE(fs::exists(site / ".public.zarvo-staging-1-1/index.html"));
  EXPECT_TRUE(records_in(site.root).empty());
}

// A record is read whole or not at all. One that cannot be read is not at
// its end; one larger than any build writes is no build's, and would hold
// that much memory. Either stays as it is for the next build, with
// everything it names.
TEST(EndedBuilds, ARecordNotReadWholeStaysWithAllItNames) {
  const std::string name = "0123456789abcdef";
  struct Case {
    const char *what;
    std::function<void(const fs::path &record)> prepare;
    std::vector<long> failing_calls;
  };
  const Case cases[] = {
      {"a read that fails",
       [](const fs::path &) {},
       {SYS_read, SYS_pread64, SYS_readv, SYS_preadv, SYS_preadv2}},
      // Sparse: the file claims the size without taking the room.
      {"larger than any build writes",
       [](const fs::path &record) { fs::resize_file(record, detail::largest_record + 1); },
       {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Site site;
    site.file(".public.zarvo-staging-1-0/index.html");
    site.record(name, entry('d', ".public.zarvo-staging-1-0"));
    const fs::path record = build_records_folder(site.root) / name;
    c.prepare(record);
    const std::uintmax_t size = fs::file_size(record);
    const std::string seen = testing::with_failing_calls(c.failing_calls, EIO, [&] {
      site.clean();
      return std::string("cleaned");
    });
    if (seen.starts_with("skip: ")) {
      std::printf("[ skipped  ] %s: %s\n", c.what, seen.c_str() + 6);
      continue;
    }
    ASSERT_EQ(seen, "cleaned");
    EXPECT_TRUE(fs::exists(site / ".public.zarvo-staging-1-0/index.html"));
    EXPECT_EQ(records_in(site.root), std::vector<std::string>{name});
    std::error_code error;
    EXPECT_EQ(fs::file_size(record, error), size);
  }
}

// The previous output moved aside by a build killed in its swap may be the
// only complete copy of the site. Where the output folder is missing it is
// put back; where the folder the swap put in its place stands there, it
// goes; where anything else stands there (a quick build's output, whole or
// not), it stays until a full build has put a complete output in place.
TEST(EndedBuilds, ABackupStaysUntilACompleteOutputStandsInItsPlace) {
  enum class At { nothing, the_swapped_in_folder, another_folder };
  for (const At at : {At::nothing, At::the_swapped_in_folder, At::another_folder}) {
    SCOPED_TRACE(static_cast<int>(at));
    Site site;
    site.file(".public.zarvo-previous-1-0/index.html", "<p>old</p>");
    site.file(".public.zarvo-staging-1-1/index.html", "<p>new</p>");
    struct stat whole {};
    ASSERT_EQ(::stat((site / ".public.zarvo-staging-1-1").c_str(), &whole), 0);
    if (at == At::the_swapped_in_folder) {
      fs::rename(site / ".public.zarvo-staging-1-1", site / "public");
    } else if (at == At::another_folder) {
      site.file("public/.zarvo-output", "zarvo-output-v1\n");
    }
    site.record("0123456789abcdef", entry('b', ".public.zarvo-previous-1-0") +
                                        std::to_string(whole.st_dev) + ":" +
                                        std::to_string(whole.st_ino) + '\0');
    site.clean();
    switch (at) {
    case At::nothing:
      EXPECT_EQ(read_file(site / "public/index.html"), "<p>old</p>");
      EXPECT_FALSE(fs::exists(site / ".public.zarvo-previous-1-0"));
      break;
    case At::the_swapped_in_folder:
      EXPECT_EQ(read_file(site / "public/index.html"), "<p>new</p>");
      EXPECT_FALSE(fs::exists(site / ".public.zarvo-previous-1-0"));
      break;
    case At::another_folder:
      EXPECT_EQ(read_file(site / ".public.zarvo-previous-1-0/index.html"), "<p>old</p>");
      EXPECT_EQ(records_in(site.root).size(), 1u);
      site.clean(true);
      EXPECT_FALSE(fs::exists(site / ".public.zarvo-previous-1-0"));
      break;
    }
    EXPECT_TRUE(records_in(site.root).empty());
  }
}

// Builds of the earlier version named a backup with the output's marker as
// the file it waits for: put back where the output folder is missing, kept
// otherwise until a full build has put a complete output in place.
TEST(EndedBuilds, ABackupOfAnEarlierVersionIsKeptTheSameWay) {
  Site site;
  site.file(".public.zarvo-previous-1-0/index.html", "<p>old</p>");
  site.record("0123456789abcdef",
              entry('u', ".public.zarvo-previous-1-0") + "public/.zarvo-output" + '\0');
  site.clean();
  EXPECT_EQ(read_file(site / "public/index.html"), "<p>old</p>");
  EXPECT_TRUE(records_in(site.root).empty());
}

// A backup of an earlier version waits for this output's marker. One that
// waits for anything else (another file, a path out of the site, none at
// all) is not this output's, and is passed over as one elsewhere: neither
// put back nor removed, while the rest of its record is carried out.
TEST(EndedBuilds, ABackupWaitingForAnythingButThisOutputsMarkerIsPassedOver) {
  const fs::path session = "zarvo-renderer-session-Dead01";
  for (const std::string until : {"/etc/hostname", "../x", "", ".", "zarvo.toml",
                                  "public/index.html", "public/.zarvo-output/x"}) {
    for (const bool output_there : {false, true}) {
      SCOPED_TRACE(until + (output_there ? ", beside an output" : ", no output"));
      Site site;
      site.file(".public.zarvo-previous-1-0/index.html", "<p>old</p>");
      site.file(".public.zarvo-staging-1-1/index.html");
      files::testing::write_file(site.workspace / session / "x", "x");
      if (output_there) {
        site.file("public/.zarvo-output", "zarvo-output-v1\n");
      }
      site.record("0123456789abcdef", entry('d', ".public.zarvo-staging-1-1") +
                                          entry('u', ".public.zarvo-previous-1-0") + until + '\0' +
                                          entry('d', (site.workspace / session).native()));
      site.clean(true);
      EXPECT_EQ(read_file(site / ".public.zarvo-previous-1-0/index.html"), "<p>old</p>");
      EXPECT_EQ(fs::exists(site / "public"), output_there);
      EXPECT_FALSE(fs::exists(site / ".public.zarvo-staging-1-1"));
      EXPECT_FALSE(fs::exists(site.workspace / session));
      EXPECT_TRUE(records_in(site.root).empty());
    }
  }
}

// A build tells its record which folder is its own under each name it
// named: the one it made there, or the previous output its swap put there.
// A folder under that name is taken for the dead build's only when a mark
// names it; what a build could not make, kept for its owner, or found where
// its own was is someone else's, in a PID namespace where every build has
// the same process id too. Where a kill came between the making and the
// mark, the folder goes only if it is empty.
TEST(EndedBuilds, AFolderIsTakenForTheBuildsOnlyWhereItsMarkNamesIt) {
  const fs::path staging = ".public.zarvo-staging-1-0";
  const fs::path session = "zarvo-renderer-session-Taken1";
  struct Case {
    const char *what;
    bool stays;
    std::function<void(Site &)> before;
    std::function<void(Site &, BuildRecord &)> build;
  };
  const auto stranger = [&](Site &site) { site.file(staging / "mine.txt", "mine"); };
  const Case cases[] = {
      {"made, then killed",
       false,
       {},
       [&](Site &site, BuildRecord &record) { make_folder(site / staging, record); }},
      {"taken already: the making failed", true, stranger,
       [&](Site &site, BuildRecord &record) { record.settle(record.add_folder(site / staging)); }},
      {"killed between its naming and a failed making", true, stranger,
       [&](Site &site, BuildRecord &record) { record.add_folder(site / staging); }},
      {"killed between its making and its mark",
       false,
       {},
       [&](Site &site, BuildRecord &record) {
         record.add_folder(site / staging);
         fs::create_directory(site / staging);
       }},
      {"moved into place, and someone else's there since",
       true,
       {},
       [&](Site &site, BuildRecord &record) {
         make_folder(site / staging, record);
         fs::rename(site / staging, site / "public");
         stranger(site);
       }},
      {"disowned: kept there for its owner",
       true,
       {},
       [&](Site &site, BuildRecord &record) {
         const BuildRecord::Entry entry = record.add_folder(site / staging);
         stranger(site);
         identify(record, entry, site / staging);
         record.disown(entry);
       }},
      {"a session folder taken already", true,
       [&](Site &site) { files::testing::write_file(site.workspace / session / "x", "mine"); },
       [&](Site &site, BuildRecord &record) {
         record.settle(record.add_session_folder(site.workspace / session));
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Site site;
    if (c.before) {
      c.before(site);
    }
    in_a_killed_build(site.root, [&](BuildRecord &record) { c.build(site, record); });
    ASSERT_EQ(records_in(site.root).size(), 1u);
    site.clean();
    const bool left = fs::exists(site / staging) || fs::exists(site.workspace / session);
    EXPECT_EQ(left, c.stays);
    if (c.stays) {
      const fs::path mine =
          fs::exists(site / staging) ? site / staging / "mine.txt" : site.workspace / session / "x";
      EXPECT_EQ(read_file(mine), "mine");
    }
    EXPECT_TRUE(records_in(site.root).empty());
  }
}

// A folder that a build made but could not open (no descriptor left) is
// the build's own, though its identity cannot be read: it is removed again
// at once while it is empty. Where that fails too, its name stays in the
// record, unmarked, and the next build removes it while it is still empty,
// and never once someone has put a file in it.
TEST(EndedBuilds, AFolderMadeButNotOpenedGoesWhileItIsEmpty) {
  const char *staging = ".public.zarvo-staging-1-0";
  struct Case {
    const char *what;
    std::vector<long> failing;
    bool left;
    bool stranger;
  };
  const Case cases[] = {
      {"removed again at once", {SYS_openat}, false, false},
      {"not removed again", {SYS_openat, SYS_unlinkat}, true, false},
      {"not removed again, and someone's file put in it", {SYS_openat, SYS_unlinkat}, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Site site;
    // In a process that then ends at once, as a killed build does.
    const std::string seen = files::testing::answer_in_child([&]() -> std::string {
      auto *record = new BuildRecord(site.root); // never released
      const BuildRecord::Entry entry = record->add_folder(site / staging);
      const files::Descriptor parent(::open(site.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (std::string failed = testing::fail_calls(c.failing, EMFILE); !failed.empty()) {
        return failed;
      }
      auto made = make_held_folder(parent.get(), staging);
      if (made) {
        return "held";
      }
      if (!made.error().left) {
        record->settle(entry); // as its makers do
      }
      return made.error().error.message() + (made.error().left ? ", left" : "");
    });
    if (seen.starts_with("skip: ")) {
      GTEST_SKIP() << seen.substr(6);
    }
    EXPECT_EQ(seen, std::string("Too many open files") + (c.left ? ", left" : ""));
    EXPECT_EQ(fs::exists(site / staging), c.left);
    if (c.stranger) {
      site.file(fs::path(staging) / "mine.txt", "mine");
    }
    site.clean();
    EXPECT_EQ(fs::exists(site / staging), c.stranger);
    EXPECT_TRUE(records_in(site.root).empty());
  }
}

// A backup is put back where the output folder is missing only where it is
// the previous output that the dead build moved there; a folder of someone
// else's under the backup's name stays where it is.
TEST(EndedBuilds, OnlyTheBuildsOwnBackupIsPutBack) {
  for (const bool ours : {true, false}) {
    SCOPED_TRACE(ours ? "the previous output" : "someone else's folder");
    Site site;
    const fs::path backup = site / ".public.zarvo-previous-1-0";
    site.file("public/index.html", "<p>old</p>");
    site.file(".public.zarvo-staging-1-1/index.html", "<p>new</p>");
    in_a_killed_build(site.root, [&](BuildRecord &record) {
      struct stat whole {};
      ASSERT_EQ(::stat((site / ".public.zarvo-staging-1-1").c_str(), &whole), 0);
      const BuildRecord::Entry entry = record.add_backup(backup, whole);
      identify(record, entry, site / "public");
      if (ours) {
        fs::rename(site / "public", backup);
      } else {
        fs::rename(site / "public", site / "elsewhere");
        site.file(".public.zarvo-previous-1-0/mine.txt", "mine");
      }
    });
    site.clean();
    if (ours) {
      EXPECT_EQ(read_file(site / "public/index.html"), "<p>old</p>");
      EXPECT_FALSE(fs::exists(backup));
    } else {
      EXPECT_FALSE(fs::exists(site / "public"));
      EXPECT_EQ(read_file(backup / "mine.txt"), "mine");
    }
    EXPECT_TRUE(records_in(site.root).empty());
  }
}

// A mark speaks only of a thing named before it, by its place written as a
// build writes it; records of the first version carry none. A record with
// any other mark is someone else's, and only the record file goes.
TEST(EndedBuilds, ARecordWithAMarkNoBuildWritesIsCarriedOutNowhere) {
  const std::string named = entry('d', ".public.zarvo-staging-1-0");
  const std::string marked_header = std::string(detail::record_header);
  const auto identities = [](int count) {
    std::string marks;
    for (int n = 0; n < count; ++n) {
      marks += "i0" + std::string(1, '\0') + "1:" + std::to_string(n) + '\0';
    }
    return marks;
  };
  const std::vector<std::string> foreign = {
      marked_header + "s0" + '\0' + named,               // before its thing
      marked_header + named + "s1" + '\0',               // of no thing
      marked_header + named + "s00" + '\0',              // not as a build writes a place
      marked_header + named + "s-0" + '\0',              //
      marked_header + named + "i0" + '\0' + "12" + '\0', // no identity
      std::string(header) + named + "s0" + '\0',         // in a record of the first version
  };
  for (const std::string &text : foreign) {
    SCOPED_TRACE(text);
    Site site;
    site.file(".public.zarvo-staging-1-0/index.html");
    site.file(".zarvo/builds/0123456789abcdef", text);
    site.clean();
    EXPECT_TRUE(fs::exists(site / ".public.zarvo-staging-1-0/index.html"));
    EXPECT_TRUE(records_in(site.root).empty());
  }
  // One identity more than a build marks, even the folder's own, makes the
  // record someone else's.
  Site site;
  const fs::path staging = site.file(".public.zarvo-staging-1-0/index.html").parent_path();
  struct stat real {};
  ASSERT_EQ(::stat(staging.c_str(), &real), 0);
  site.file(".zarvo/builds/0123456789abcdef", marked_header + named + identities(4) + "i0" + '\0' +
                                                  detail::identity_text(real) + '\0');
  site.clean();
  EXPECT_TRUE(fs::exists(staging / "index.html"));
  EXPECT_TRUE(records_in(site.root).empty());
}

// The workspace folder is shared by every user of the machine: a record
// names only a session folder of the user that runs the build, and
// another's, named alike, stays.
TEST(EndedBuilds, ASessionFolderOfAnotherUserStays) {
  Site site;
  const fs::path theirs = site.workspace / "zarvo-renderer-session-Other1";
  const fs::path ours = site.workspace / "zarvo-renderer-session-Mine01";
  files::testing::write_file(theirs / "a/index.html", "x");
  files::testing::write_file(ours / "a/index.html", "x");
  const files::testing::UnprivilegedUser other = files::testing::nobody_user();
  if (::geteuid() == other.uid) {
    GTEST_SKIP() << "the tests run as the user that another user's folder would belong to";
  }
  if (::lchown(theirs.c_str(), other.uid, other.gid) != 0) {
    GTEST_SKIP() << "only the superuser can give a folder to another user here: "
                 << std::strerror(errno);
  }
  site.record("0123456789abcdef", entry('d', theirs.native()) + entry('d', ours.native()));
  site.clean();
  EXPECT_TRUE(fs::exists(theirs / "a/index.html"));
  EXPECT_FALSE(fs::exists(ours));
  EXPECT_TRUE(records_in(site.root).empty());
}

// A file that a quick build was writing in place when it was killed is cut
// short and newer than its source: made older than any, it is written
// again by the next quick build.
TEST(EndedBuilds, AFileWrittenInPlaceIsMadeOlderThanAnySource) {
  Site site;
  site.file("public/big.bin", "cut sh");
  site.record("0123456789abcdef", entry('w', "public/big.bin"));
  site.clean();
  struct stat info {};
  ASSERT_EQ(::stat((site / "public/big.bin").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, 0);
  EXPECT_TRUE(records_in(site.root).empty());
}

// A file written in place has one name. Another name of it may lie
// anywhere, outside the site too: such a file is no build's, its time is
// left alone, and it stays.
TEST(EndedBuilds, AFileWrittenInPlaceIsRepairedOnlyWhereItHasOneName) {
  Site site;
  const fs::path outside = site.tree.file("outside.bin", "keep");
  fs::create_directories(site / "public");
  fs::create_hard_link(outside, site / "public/big.bin");
  struct stat before {};
  ASSERT_EQ(::stat(outside.c_str(), &before), 0);
  site.record("0123456789abcdef", entry('w', "public/big.bin"));
  site.clean();
  struct stat after {};
  ASSERT_EQ(::stat(outside.c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_TRUE(records_in(site.root).empty());
}

// Whatever is mounted where a record points, or below it, is someone
// else's: a staging folder that is a mount point is not emptied, and a
// mount inside one keeps its files.
TEST(EndedBuilds, NothingIsRemovedAcrossIntoAnotherFileSystem) {
  Site site;
  site.file(".public.zarvo-staging-1-0/index.html");
  site.file(".public.zarvo-staging-1-1/media/.keep");
  site.record("0123456789abcdef",
              entry('d', ".public.zarvo-staging-1-0") + entry('d', ".public.zarvo-staging-1-1"));
  const fs::path media = site.tree.folder("media");
  files::testing::write_file(media / "photos/a.jpg", "jpeg");
  const std::string seen = testing::in_mount_namespace([&]() -> std::string {
    if (auto failed = testing::mount_at(site / ".public.zarvo-staging-1-0"); !failed.empty()) {
      return failed;
    }
    files::testing::write_file(site / ".public.zarvo-staging-1-0/mounted.txt", "mine");
    if (auto failed = testing::mount_at(site / ".public.zarvo-staging-1-1/media", media);
        !failed.empty()) {
      return failed;
    }
    site.clean();
    return read_file(site / ".public.zarvo-staging-1-0/mounted.txt") + "," +
           read_file(media / "photos/a.jpg") + "," + std::to_string(records_in(site.root).size());
  });
  if (seen.starts_with("skip: ")) {
    GTEST_SKIP() << seen.substr(6);
  }
  EXPECT_EQ(seen, "mine,jpeg,0");
}

// A build killed as process 1 of its PID namespace: while it runs, nothing
// it named goes; once it is killed, all of it goes.
TEST(EndedBuilds, TheLeftoversOfTheFirstProcessOfANamespaceGoOnceItIsKilled) {
  Site site;
  fs::create_directories(site / "public");
  testing::BuildToKill killed;
  const auto started = killed.start(
      [&] {
        auto *record = new BuildRecord(site.root);
        make_file(site / ("public/" + record->temporary_name()), *record);
        const fs::path staging = site / ".public.zarvo-staging-1-0";
        const BuildRecord::Entry entry = record->add_folder(staging);
        fs::create_directories(staging);
        fs::create_directories(staging / "a");
        static files::Descriptor hold(::open(staging.c_str(), O_RDONLY | O_DIRECTORY));
        return !record->identify(entry, hold.get()) &&
               hold_new(hold.get(), AT_FDCWD, staging.c_str());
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
  site.clean();
  EXPECT_EQ(count(), 2) << "held by a running build";
  killed.kill();
  site.clean();
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(records_in(site.root).empty());
}

} // namespace
} // namespace zarvo::cleanup
