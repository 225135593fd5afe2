#include "src/server/watch/watch_and_rebuild.h"

#include "src/diagnostics/report.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace zarvo::server {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using fswatch::Event;
using fswatch::EventKind;

// Runs watch_and_rebuild on its own thread with a stand-in build, and
// records what it builds and prints.
class Harness {
public:
  // With `kit`, the kit "plain" below the root is selected at first.
  explicit Harness(bool kit = false) {
    std::string pattern = (fs::temp_directory_path() / "rebuild-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("no temporary folder");
    }
    root_ = pattern;
    fs::create_directories(root_ / "content");
    std::optional<build::KitPaths> kit_paths;
    if (kit) {
      const fs::path k = root_ / "kits/plain";
      kit_paths = build::KitPaths{
          k,         k / "kit.toml", k / "templates", k / "assets", k / "locales", k / "LICENSES",
          k / "site"};
    }
    auto [events_sender, events] = fswatch::make_channel<fswatch::Notification>();
    events_.emplace(std::move(events_sender));
    auto [reload_sender, reload] = make_watch_channel(ReloadGeneration{"/", root_ / "public", 100});
    reload_.emplace(std::move(reload));
    SourceWatcher watcher{std::move(events),
                          root_,
                          {root_ / ".zarvo/cache", nullptr},
                          std::move(kit_paths),
                          nullptr,
                          std::move(reload_sender),
                          {false, false, true, true, false}};
    thread_ = std::thread([this, watcher = std::move(watcher)]() mutable {
      watch_and_rebuild(
          std::move(watcher),
          [this](const fs::path &root, const build::BuildFlags &flags,
                 const build::RendererState *previous) { return build(root, flags, previous); },
          {[this](std::string_view line) { record(out_, line); },
           [this](const diagnostics::Diagnostic &d) {
             record(err_, diagnostics::render_report(d, false));
           }});
    });
  }
  ~Harness() {
    close();
    fs::remove_all(root_);
  }

  void close() {
    events_.reset();
    if (thread_.joinable()) {
      thread_.join();
    }
  }
  void send(EventKind kind, const char *relative) {
    events_->send(Event{kind, {root_ / relative}});
  }
  void send_error(std::string message) {
    events_->send(fswatch::Error{std::move(message), {}, {}});
  }
  void touch(const char *relative) { std::ofstream(root_ / relative) << "x"; }

  // The builds so far; with `n`, first waits (at most five seconds) until
  // there are that many.
  std::size_t builds(std::size_t n = 0) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 5s, [&] { return builds_ >= n; });
    return builds_;
  }
  std::vector<std::string> out() {
    std::lock_guard lock(mutex_);
    return out_;
  }
  std::vector<std::string> err() {
    std::lock_guard lock(mutex_);
    return err_;
  }
  ReloadReceiver &reload() { return *reload_; }
  const fs::path &root() const { return root_; }

  // What the next builds do: fail (true) or succeed, in turn; then succeed.
  std::vector<bool> failures;
  std::optional<build::KitPaths> next_kit;
  std::chrono::steady_clock::time_point last_build_time;

private:
  std::expected<build::BuildOutcome, diagnostics::ErrorReport>
  build(const fs::path &root, const build::BuildFlags &flags,
        const build::RendererState *previous) {
    EXPECT_EQ(root, root_);
    EXPECT_FALSE(flags.quick);
    EXPECT_FALSE(flags.clean_output);
    EXPECT_TRUE(flags.drafts);
    EXPECT_TRUE(flags.allow_external_renderers);
    EXPECT_FALSE(flags.refresh_renderers);
    EXPECT_TRUE(previous && previous->cache_dir == root_ / ".zarvo/cache");
    std::lock_guard lock(mutex_);
    const bool fail = builds_ < failures.size() && failures[builds_];
    ++builds_;
    last_build_time = std::chrono::steady_clock::now();
    changed_.notify_all();
    if (fail) {
      return std::unexpected(diagnostics::message_report("the build failed"));
    }
    return build::BuildOutcome{"/docs/", root_ / "out", next_kit, {root_ / "other", nullptr}};
  }
  void record(std::vector<std::string> &lines, std::string_view line) {
    std::lock_guard lock(mutex_);
    lines.emplace_back(line);
    changed_.notify_all();
  }

  fs::path root_;
  std::optional<fswatch::Sender<fswatch::Notification>> events_;
  std::optional<ReloadReceiver> reload_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t builds_ = 0;
  std::vector<std::string> out_, err_;
};

// The rebuilt line without its time.
std::string without_time(const std::string &line) {
  const std::size_t end = line.find("] ");
  return end == std::string::npos ? line : line.substr(end + 2);
}

TEST(WatchAndRebuild, OneChangeIsOneBuildOneLineAndTheNextGeneration) {
  Harness h;
  h.touch("content/index.md");
  h.send(EventKind::Modify, "content/index.md");
  ASSERT_EQ(h.builds(1), 1U);
  h.close();
  ASSERT_EQ(h.out().size(), 1U);
  EXPECT_EQ(without_time(h.out()[0]), "Rebuilt site (changed content/index.md)");
  EXPECT_TRUE(h.out()[0].starts_with("[20")) << h.out()[0];
  EXPECT_TRUE(h.reload().has_changed());
  EXPECT_EQ(h.reload().borrow(), (ReloadGeneration{"/docs/", h.root() / "out", 101}));
  EXPECT_TRUE(h.err().empty());
}

TEST(WatchAndRebuild, IrrelevantOrVanishedChangesBuildNothing) {
  Harness h;
  h.send(EventKind::Modify, "public/index.html");
  h.send(EventKind::Modify, ".zarvo/cache/x");
  h.send(EventKind::Access, "content/a.md");
  h.send(EventKind::Other, "content/a.md");
  // Created and deleted within one batch: it came and went.
  h.send(EventKind::Create, "content/tmp.md");
  h.send(EventKind::Remove, "content/tmp.md");
  std::this_thread::sleep_for(400ms);
  h.close();
  EXPECT_EQ(h.builds(), 0U);
  EXPECT_TRUE(h.out().empty());
  EXPECT_FALSE(h.reload().has_changed());
}

TEST(WatchAndRebuild, ABurstIsOneBatchThatClosesAfterTheLastNotification) {
  Harness h;
  h.touch("content/new.md");
  h.touch("content/a.md");
  h.send(EventKind::Create, "content/new.md");
  std::chrono::steady_clock::time_point last;
  for (int i = 0; i < 6; ++i) {
    std::this_thread::sleep_for(60ms);
    // Irrelevant notifications keep the batch open as well.
    h.send(i % 2 ? EventKind::Modify : EventKind::Access, i % 2 ? "content/a.md" : "public/x");
    last = std::chrono::steady_clock::now();
  }
  ASSERT_EQ(h.builds(1), 1U);
  EXPECT_GE(h.last_build_time - last, 140ms);
  std::this_thread::sleep_for(300ms);
  h.close();
  EXPECT_EQ(h.builds(), 1U);
  ASSERT_EQ(h.out().size(), 1U);
  EXPECT_EQ(without_time(h.out()[0]), "Rebuilt site (changed content/a.md, added content/new.md)");
}

TEST(WatchAndRebuild, AFailedBuildIsPrintedAndChangesNothing) {
  Harness h;
  h.failures = {true};
  h.touch("content/a.md");
  h.send(EventKind::Modify, "content/a.md");
  ASSERT_EQ(h.builds(1), 1U);
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(h.reload().has_changed());
  h.send(EventKind::Remove, "content/b.md");
  ASSERT_EQ(h.builds(2), 2U);
  h.close();
  EXPECT_EQ(h.err(), std::vector<std::string>{"the build failed"});
  ASSERT_EQ(h.out().size(), 1U);
  EXPECT_EQ(without_time(h.out()[0]), "Rebuilt site (deleted content/b.md)");
  EXPECT_EQ(h.reload().borrow().generation, 101U) << "only successful builds count";
}

TEST(WatchAndRebuild, WatcherErrorsAreReportedAndKeepABatchOpen) {
  Harness h;
  h.send_error("events were lost");
  h.touch("content/a.md");
  h.send(EventKind::Modify, "content/a.md");
  h.send_error("more events were lost");
  ASSERT_EQ(h.builds(1), 1U);
  h.close();
  const std::string observe = "could not observe a source change below " + h.root().string() +
                              "\n  code: zarvo::server::watch\n  help: save the file again or "
                              "run a full build manually to make sure the generated site is "
                              "current\n  caused by: ";
  EXPECT_EQ(h.err(), (std::vector<std::string>{observe + "events were lost",
                                               observe + "more events were lost"}));
  EXPECT_EQ(h.out().size(), 1U);
}

TEST(WatchAndRebuild, ADeselectedKitIsNoLongerWatched) {
  Harness h(true);
  fs::create_directories(h.root() / "kits/plain");
  h.touch("kits/plain/kit.toml");
  h.send(EventKind::Modify, "kits/plain/kit.toml");
  ASSERT_EQ(h.builds(1), 1U); // next_kit is empty: the build deselected the kit
  h.send(EventKind::Modify, "kits/plain/kit.toml");
  std::this_thread::sleep_for(400ms);
  h.close();
  EXPECT_EQ(h.builds(), 1U);
}

} // namespace
} // namespace zarvo::server
