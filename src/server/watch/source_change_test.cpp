/*
 * Follows a source change from the file event to the line printed after a rebuild: events are
 * filtered and merged into a batch, the batch is summarised to one kind of change per path, and
 * the summary is written as text. The filter and merge tests work on path names alone, while the
 * summary and listing tests make real files, because their results depend on what exists. An
 * ExistingSources object carries what is known from one summary to the next, so a test that wants
 * no history needs a new one.
 */
#include "src/server/watch/existing_sources.h"
#include "src/server/watch/source_change.h"
#include "src/server/watch/summary.h"

#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

namespace zarvo::server {
namespace {

namespace fs = std::filesystem;
using files::testing::TempTree;
using fswatch::Event;
using fswatch::EventKind;

// The values go in by position, so they must stay in the order in which KitPaths takes them.
build::KitPaths kit(const fs::path &root) {
  const fs::path k = root / "kits/plain";
  return {k,         k / "kit.toml", k / "templates", k / "assets", k / "locales", k / "LICENSES",
          k / "site"};
}

TEST(FilterSourceChange, KeepsOnlyTheSiteInputsAndTheSelectedKit) {
  const fs::path root = "/srv/site";
  // The rows that are not kept include near misses: a backup name that begins with zarvo.toml, a
  // folder `contents` that begins with `content`, a kit that is not selected, and a content folder
  // under another root. Comparing paths as plain string prefixes would let the first two through.
  const std::pair<const char *, bool> cases[] = {
      {"/srv/site/zarvo.toml", true},
      {"/srv/site/content", true},
      {"/srv/site/content/index.md", true},
      {"/srv/site/data/menu.toml", true},
      {"/srv/site/deploy/robots.txt", true},
      {"/srv/site/templates/page.html", true},
      {"/srv/site/locales/en.ftl", true},
      {"/srv/site/LICENSES/MIT.txt", true},
      {"/srv/site/kits/plain", true},
      {"/srv/site/kits/plain/kit.toml", true},
      {"/srv/site/kits/plain/templates/base.html", true},
      {"/srv/site/kits/plain/assets/site.css", true},
      {"/srv/site/kits/plain/locales/en.ftl", true},
      {"/srv/site/kits/plain/LICENSES/MIT.txt", true},
      {"/srv/site/kits/plain/site/content/index.md", false},
      {"/srv/site/kits/plain/other.txt", false},
      {"/srv/site/kits/other/templates/a.html", false},
      {"/srv/site", false},
      {"/srv/site/public/index.html", false},
      {"/srv/site/.zarvo/cache/renderers/v1/x.bin", false},
      {"/srv/site/zarvo.toml~", false},
      {"/srv/site/contents/a.md", false},
      {"/srv/site/README.md", false},
      {"/elsewhere/content/a.md", false},
  };
  // Each event carries a single path, so the batch size, 1 or 0, says whether that path was kept.
  for (const auto &[path, kept] : cases) {
    const SourceBatch batch =
        filter_source_change(root, Event{EventKind::Modify, {path}}, kit(root));
    EXPECT_EQ(batch.size(), kept ? 1U : 0U) << path;
  }
  // Without a kit, the kit's folders are nobody's inputs.
  EXPECT_TRUE(filter_source_change(
                  root, Event{EventKind::Modify, {"/srv/site/kits/plain/kit.toml"}}, std::nullopt)
                  .empty());
}

TEST(FilterSourceChange, KindsSetSwitchesOnKeysRelativeToTheRoot) {
  const fs::path root = "/srv/site";
  // Given out of order and with one path that is no input, so the expected batch also shows the
  // sorting and the filtering.
  const std::vector<fs::path> paths{"/srv/site/content/b.md", "/srv/site/README",
                                    "/srv/site/content/a.md"};
  // The switches stand in the order created, modified, removed, here and in the batches below.
  const std::pair<EventKind, SourceChangeFlags> cases[] = {
      {EventKind::Create, {true, false, false}},
      {EventKind::Modify, {false, true, false}},
      {EventKind::Any, {false, true, false}},
      {EventKind::Remove, {false, false, true}},
  };
  for (const auto &[kind, flags] : cases) {
    const SourceBatch batch = filter_source_change(root, Event{kind, paths}, std::nullopt);
    EXPECT_EQ(batch, (SourceBatch{{"content/a.md", flags}, {"content/b.md", flags}}));
  }
  // Two of these paths are kept for the kinds above, so an empty batch here is due to the kind
  // alone.
  for (const EventKind ignored : {EventKind::Access, EventKind::Other}) {
    EXPECT_TRUE(filter_source_change(root, Event{ignored, paths}, std::nullopt).empty());
  }
}

TEST(MergeSourceChanges, TurnsOnSwitchesAndOrdersByComponents) {
  SourceBatch batch{{"content/a-b", {true, false, false}}};
  // The first key is already in the batch as created and gains removed, without losing created.
  // The second key is new and takes its switches as they come.
  merge_source_changes(
      batch, {{"content/a-b", {false, false, true}}, {"content/a/b", {false, true, false}}});
  EXPECT_EQ(batch, (SourceBatch{{"content/a/b", {false, true, false}},
                                {"content/a-b", {true, false, true}}}));
  // In byte order '-' comes before '/', so plain strings would sort the other way. As paths, the
  // component "a" is compared with "a-b" and is the smaller.
  EXPECT_EQ(batch.begin()->first, "content/a/b") << "a/b sorts before a-b";
}

TEST(SummarizeChanges, DecidesByTheSwitchesAndWhetherThePathExists) {
  TempTree site;
  // Only these names exist as files after the batch; "came-and-went" and "removed" are never made.
  for (const char *name : {"new", "edited", "replaced", "recreated"}) {
    site.file(name, "x");
  }
  // Checking whether a path exists follows the link, so this one counts as absent and is expected
  // as deleted, though its only switch is modified.
  fs::create_symlink(site / "missing-target", site / "dangling");
  const SourceBatch batch{
      {"new", {true, false, false}},         {"edited", {false, true, false}},
      {"replaced", {true, false, true}},     {"recreated", {true, true, false}},
      {"came-and-went", {true, true, true}}, {"removed", {false, false, true}},
      {"dangling", {false, true, false}},
  };
  // With nothing known beforehand, the switches must tell what was there. Created alone gives
  // added, but created with removed or modified gives changed. "came-and-went" was created and is
  // absent at the end, so it is left out, while "removed" has no created switch and is reported as
  // deleted.
  ExistingSources nothing_before;
  EXPECT_EQ(summarize_changes(site.root(), batch, nothing_before),
            (ChangeSummary{{"dangling", ChangeKind::Deleted},
                           {"edited", ChangeKind::Changed},
                           {"new", ChangeKind::Added},
                           {"recreated", ChangeKind::Changed},
                           {"removed", ChangeKind::Deleted},
                           {"replaced", ChangeKind::Changed}}));
  // A new object, because a summary records its results in the one it is given. A path that was
  // created but is absent afterwards, and was not known before, gives no change at all.
  ExistingSources none;
  EXPECT_TRUE(summarize_changes(site.root(), {{"gone", {true, false, false}}}, none).empty());
}

// A path that existed before its batch was changed if it is there after it
// and deleted if not, whatever events came: a file saved by renaming another
// over it is seen only as created. Each summary tells the next what exists.
TEST(SummarizeChanges, APathThatExistedBeforeTheBatchIsChangedOrDeleted) {
  TempTree site;
  for (const char *name : {"content/saved.md", "content/blog/a.md", "content/kept.md"}) {
    site.file(name, "x");
  }
  // Must be listed before the changes below, as it stands for what existed before the batch.
  // Listed after the next line, content/new.md would already be known and come out as changed
  // instead of added.
  ExistingSources existing = ExistingSources::list(site.root());
  site.file("content/new.md", "x");
  fs::remove(site / "content/kept.md"); // then created and removed again
  // The new place lies outside the input folders, so for the watcher the folder and its file are
  // simply gone.
  fs::rename(site / "content/blog", site / "moved-away");
  // content/kept.md has the created and removed switches and is absent. Since it was known before,
  // it is deleted, where an unknown path with created on would be left out. content/saved.md is
  // only created, but was known and is still there, so it is changed.
  EXPECT_EQ(summarize_changes(site.root(),
                              {{"content/saved.md", {true, false, false}},
                               {"content/new.md", {true, false, false}},
                               {"content/kept.md", {true, false, true}},
                               {"content/blog", {false, false, true}},
                               {"content/blog/a.md", {true, false, true}}},
                              existing),
            (ChangeSummary{{"content/blog", ChangeKind::Deleted},
                           {"content/blog/a.md", ChangeKind::Deleted},
                           {"content/kept.md", ChangeKind::Deleted},
                           {"content/new.md", ChangeKind::Added},
                           {"content/saved.md", ChangeKind::Changed}}));

  // The next batch: the file added before is replaced by a rename in turn;
  // what went with its folder, or alone, is new when it comes back.
  fs::rename(site / "moved-away", site / "content/blog");
  site.file("content/kept.md", "x");
  // Passes the same `existing`, which the first summary brought up to date. The same created
  // switch now gives changed for content/new.md, recorded as present, and added for the three
  // paths recorded as gone.
  EXPECT_EQ(summarize_changes(site.root(),
                              {{"content/new.md", {true, false, false}},
                               {"content/kept.md", {true, false, false}},
                               {"content/blog", {true, false, false}},
                               {"content/blog/a.md", {true, false, false}}},
                              existing),
            (ChangeSummary{{"content/blog", ChangeKind::Added},
                           {"content/blog/a.md", ChangeKind::Added},
                           {"content/kept.md", ChangeKind::Added},
                           {"content/new.md", ChangeKind::Changed}}));
}

TEST(ExistingSources, ListsZarvoTomlAndWhatLiesBelowTheInputFoldersAndKits) {
  TempTree site;
  for (const char *name :
       {"zarvo.toml", "content/index.md", "content/blog/a.md", "data/menu.toml",
        "deploy/robots.txt", "templates/page.html", "locales/en.ftl", "LICENSES/MIT.txt",
        "kits/plain/kit.toml", "public/index.html", ".zarvo/cache/x", "README.md"}) {
    site.file(name, "x");
  }
  const ExistingSources existing = ExistingSources::list(site.root());
  // Folders are keys as well as files. The last rows fail for two reasons: public, .zarvo and
  // README.md exist but lie outside the listed places, while content/missing.md lies inside one
  // but does not exist.
  const std::pair<const char *, bool> cases[] = {
      {"zarvo.toml", true},         {"content", true},
      {"content/index.md", true},   {"content/blog", true},
      {"content/blog/a.md", true},  {"data/menu.toml", true},
      {"deploy/robots.txt", true},  {"templates/page.html", true},
      {"locales/en.ftl", true},     {"LICENSES/MIT.txt", true},
      {"kits/plain", true},         {"kits/plain/kit.toml", true},
      {"public/index.html", false}, {".zarvo/cache/x", false},
      {"README.md", false},         {"content/missing.md", false},
  };
  for (const auto &[key, listed] : cases) {
    EXPECT_EQ(existing.contains(key), listed) << key;
  }
  // A root that does not exist gives an empty list instead of an exception, and a folder that
  // cannot be opened is not added itself.
  EXPECT_FALSE(ExistingSources::list(site / "no-such-site").contains("content"));
}

TEST(RebuiltLine, ListsThreeChangesThenCountsTheRest) {
  using namespace std::chrono;
  // 2026-03-01T09:15:02.481Z
  const system_clock::time_point time = sys_days{year{2026} / 3 / 1} + hours{9} + minutes{15} +
                                        seconds{2} + milliseconds{481} + microseconds{999};
  // The time ends in 481 milliseconds and 999 microseconds; the expected .481 shows that the rest
  // is cut off, not rounded up to .482.
  EXPECT_EQ(rebuilt_line({{"content/index.md", ChangeKind::Changed}}, time),
            "[2026-03-01T09:15:02.481Z] Rebuilt site (changed content/index.md)");
  // Five changes in path order: the first three are named and the two templates become "and 2
  // more".
  const ChangeSummary five{{"content/blog/new.md", ChangeKind::Added},
                           {"content/index.md", ChangeKind::Changed},
                           {"data/old.toml", ChangeKind::Deleted},
                           {"templates/a.html", ChangeKind::Changed},
                           {"templates/b.html", ChangeKind::Changed}};
  EXPECT_EQ(rebuilt_line(five, time),
            "[2026-03-01T09:15:02.481Z] Rebuilt site (added content/blog/new.md, changed "
            "content/index.md, deleted data/old.toml, and 2 more)");
  ChangeSummary four = five;
  // Four changes are the smallest number that needs a count: 4 - 3 = 1, so the fourth is counted,
  // not named.
  four.erase("templates/b.html");
  EXPECT_TRUE(rebuilt_line(four, sys_days{year{1999} / 12 / 31}).ends_with(", and 1 more)"));
  // A time on a whole second still shows three digits of milliseconds.
  EXPECT_TRUE(rebuilt_line(four, sys_days{year{1999} / 12 / 31})
                  .starts_with("[1999-12-31T00:00:00.000Z] "));
}

} // namespace
} // namespace zarvo::server
