#include "lib/fswatch/watcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <unistd.h>

namespace fswatch {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class WatcherTest : public testing::Test {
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

  // Waits (at most five seconds) until an event of `kind` for `path` arrives.
  bool saw(EventKind kind, const fs::path &path) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    for (;;) {
      auto next = receiver_->recv_until(deadline);
      if (!next) {
        return false;
      }
      const Event *event = std::get_if<Event>(&*next);
      if (event && event->kind == kind &&
          std::ranges::find(event->paths, path) != event->paths.end()) {
        return true;
      }
    }
  }

  // Every event path that arrives within `quiet`.
  std::vector<fs::path> drain(std::chrono::milliseconds quiet) {
    std::vector<fs::path> paths;
    while (auto next = receiver_->recv_until(std::chrono::steady_clock::now() + quiet)) {
      if (const Event *event = std::get_if<Event>(&*next)) {
        paths.insert(paths.end(), event->paths.begin(), event->paths.end());
      }
    }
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
  const auto paths = drain(300ms);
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

  watcher_.reset();
  EXPECT_EQ(receiver_->recv_until(std::chrono::steady_clock::now() + 5s),
            std::unexpected(RecvError::Closed));
}

} // namespace
} // namespace fswatch
