#include "lib/fswatch/watcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <grp.h>
#include <unistd.h>

namespace fswatch {
namespace {

namespace fs = std::filesystem;

// Waits for a notification that `wanted` accepts (true), however long it
// takes to come; false when the channel closes first. A notification that
// never comes is a fault, which the test run's own time limit ends.
template <typename Wanted> bool await(Receiver<Notification> &receiver, Wanted wanted) {
  while (auto next = receiver.recv()) {
    if (wanted(*next)) {
      return true;
    }
  }
  return false;
}

bool is_event(const Notification &notification, EventKind kind, const fs::path &path) {
  const Event *event = std::get_if<Event>(&notification);
  return event && event->kind == kind &&
         std::ranges::find(event->paths, path) != event->paths.end();
}

class WatcherTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "fswatch-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = fs::canonical(pattern);
    auto [sender, receiver] = make_channel<Notification>();
    receiver_.emplace(std::move(receiver));
    auto watcher = Watcher::create(std::move(sender));
    ASSERT_TRUE(watcher.has_value());
    watcher_ = std::move(*watcher);
  }
  void TearDown() override {
    watcher_.reset();
    fs::remove_all(root_);
  }

  static void write(const fs::path &path, const char *text) { std::ofstream(path) << text; }

  // Waits until an event of `kind` for `path` arrives (true), however long
  // a loaded machine takes to deliver it; false when the channel closes
  // first.
  bool saw(EventKind kind, const fs::path &path) {
    return await(*receiver_, [&](const Notification &n) { return is_event(n, kind, path); });
  }

  // Every event path that arrives up to and including `last`. The kernel
  // queues one watcher's events in the order they happen, so this is
  // everything reported of the changes made before `last`.
  std::vector<fs::path> paths_until(const fs::path &last) {
    std::vector<fs::path> paths;
    await(*receiver_, [&](const Notification &n) {
      if (const Event *event = std::get_if<Event>(&n)) {
        paths.insert(paths.end(), event->paths.begin(), event->paths.end());
      }
      return std::ranges::find(paths, last) != paths.end();
    });
    return paths;
  }

  fs::path root_;
  std::optional<Receiver<Notification>> receiver_;
  std::unique_ptr<Watcher> watcher_;
};

TEST_F(WatcherTest, ReportsCreationModificationAndRemovalBelowTheRoot) {
  fs::create_directories(root_ / "content/blog");
  ASSERT_TRUE(watcher_->watch_recursive(root_).has_value());

  const fs::path page = root_ / "content/blog/post.md";
  write(page, "one");
  EXPECT_TRUE(saw(EventKind::Create, page));
  write(page, "two");
  EXPECT_TRUE(saw(EventKind::Modify, page));
  fs::rename(page, root_ / "content/renamed.md");
  EXPECT_TRUE(saw(EventKind::Remove, page));
  EXPECT_TRUE(saw(EventKind::Create, root_ / "content/renamed.md"));
  fs::remove(root_ / "content/renamed.md");
  EXPECT_TRUE(saw(EventKind::Remove, root_ / "content/renamed.md"));
}

TEST_F(WatcherTest, WatchesFoldersCreatedLaterWithWhatTheyAlreadyHold) {
  ASSERT_TRUE(watcher_->watch_recursive(root_).has_value());
  // Made in one go: the file may exist before the new folder is watched.
  fs::create_directories(root_ / "new/deeper");
  write(root_ / "new/deeper/a.md", "x");
  EXPECT_TRUE(saw(EventKind::Create, root_ / "new/deeper/a.md"));
  write(root_ / "new/deeper/b.md", "y");
  EXPECT_TRUE(saw(EventKind::Create, root_ / "new/deeper/b.md"));
}

TEST_F(WatcherTest, NeverFollowsSymbolicLinks) {
  const fs::path outside = root_.string() + "-outside";
  fs::create_directories(outside);
  fs::create_directories(root_ / "site");
  fs::create_directory_symlink(outside, root_ / "site/link");
  ASSERT_TRUE(watcher_->watch_recursive(root_ / "site").has_value());

  write(outside / "file", "x");
  write(root_ / "site/marker", "x");
  const auto paths = paths_until(root_ / "site/marker");
  fs::remove_all(outside);
  EXPECT_NE(std::ranges::find(paths, root_ / "site/marker"), paths.end());
  for (const fs::path &path : paths) {
    EXPECT_EQ(path.string().find("link/"), std::string::npos) << path;
  }
}

TEST_F(WatcherTest, RefusesAMissingFolderAndClosesTheChannelWhenDestroyed) {
  const auto missing = watcher_->watch_recursive(root_ / "missing");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().code, std::errc::no_such_file_or_directory);
  EXPECT_NE(missing.error().message.find(root_.string() + "/missing"), std::string::npos);

  // The watcher's thread, and the sender with it, is gone once the watcher
  // is.
  watcher_.reset();
  EXPECT_EQ(receiver_->recv(), std::unexpected(RecvError::Closed));
}

// The steps of the test below, in a process that cannot read a folder
// without permission. Gives the failed step, or nothing.
const char *watch_a_folder_that_becomes_readable(const fs::path &root) {
  const fs::path site = root / "site", incoming = site / "incoming", locked = incoming / "locked";
  fs::create_directories(site);
  fs::create_directories(root / "incoming/locked");
  std::ofstream(root / "incoming/locked/early.md") << "x";
  constexpr int open_folders = 8;
  for (int i = 0; i < open_folders; ++i) {
    fs::create_directories(root / "incoming" / ("open" + std::to_string(i)));
  }
  auto [sender, receiver] = make_channel<Notification>();
  auto watcher = Watcher::create(std::move(sender));
  if (!watcher || !(*watcher)->watch_recursive(site)) {
    return "watching the site";
  }
  // Moved in whole, so that the folder cannot be watched before it is
  // locked (moving a folder needs the right to write it).
  fs::permissions(root / "incoming/locked", fs::perms::owner_write | fs::perms::owner_exec);
  fs::rename(root / "incoming", incoming);
  if (!await(receiver, [&](const Notification &n) {
        const Error *error = std::get_if<Error>(&n);
        return error && error->code == std::errc::permission_denied && error->paths[0] == locked;
      })) {
    return "the warning about the unreadable folder";
  }
  // The folders met after the unreadable one in the walk are watched too.
  for (int i = 0; i < open_folders; ++i) {
    const fs::path file = incoming / ("open" + std::to_string(i)) / "page.md";
    std::ofstream(file) << "x";
    if (!await(receiver,
               [&](const Notification &n) { return is_event(n, EventKind::Create, file); })) {
      return "a file added to a readable folder beside the unreadable one";
    }
  }
  fs::permissions(locked, fs::perms::owner_all);
  if (!await(receiver, [&](const Notification &n) {
        return is_event(n, EventKind::Create, locked / "early.md");
      })) {
    return "the file that was in the folder when it became readable";
  }
  std::ofstream(locked / "later.md") << "x";
  if (!await(receiver, [&](const Notification &n) {
        return is_event(n, EventKind::Create, locked / "later.md");
      })) {
    return "a file added once the folder is watched";
  }
  return nullptr;
}

// Permissions do not stop the superuser, so a superuser runs the steps as
// the user nobody.
TEST(WatcherPermissions, AnUnreadableFolderIsWatchedOnceItBecomesReadable) {
  std::string pattern = (fs::temp_directory_path() / "fswatch-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = fs::canonical(pattern);
  constexpr uid_t nobody = 65534;
  if (geteuid() == 0) {
    ASSERT_EQ(chown(root.c_str(), nobody, nobody), 0);
  }
  EXPECT_EXIT(
      {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)) {
          std::fputs("could not become nobody", stderr);
          std::_Exit(2);
        }
        const char *failed = watch_a_folder_that_becomes_readable(root);
        std::fputs(failed ? failed : "", stderr);
        std::_Exit(failed ? 1 : 0);
      },
      testing::ExitedWithCode(0), "^$");
  std::error_code ignored;
  for (const char *folder : {"incoming/locked", "site/incoming/locked"}) {
    fs::permissions(root / folder, fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(root, ignored);
}

} // namespace
} // namespace fswatch
