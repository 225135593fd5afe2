#include "src/server/watch/watch_and_rebuild.h"

#include "src/diagnostics/report.h"
#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

#include <deque>

namespace zarvo::server {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using fswatch::Event;
using fswatch::EventKind;
using std::chrono::milliseconds;

// Notifications played on a clock of the test's own, so that batching is
// seen without waiting in real time. A wait takes the next notification
// when it comes within the wait, moving the clock on to its time (or not
// at all when it came earlier, during a build); otherwise the clock moves
// on by the whole quiet period. Once all are played, the idle wait finds
// the channel closed; a wait within a batch sees the quiet period pass, or
// with `closes_while_collecting` finds the channel closed at once.
class PlayedNotifications final : public SourceNotifications {
public:
  struct Played {
    milliseconds at;
    fswatch::Notification notification;
  };

  PlayedNotifications(std::deque<Played> played, bool closes_while_collecting, milliseconds &clock)
      : played_(std::move(played)), closes_while_collecting_(closes_while_collecting),
        clock_(clock) {}

  std::optional<fswatch::Notification> next() override {
    if (played_.empty()) {
      return std::nullopt;
    }
    return take();
  }

  std::optional<fswatch::Notification> next_within(milliseconds quiet) override {
    if (played_.empty() && closes_while_collecting_) {
      return std::nullopt;
    }
    if (played_.empty() || played_.front().at > clock_ + quiet) {
      clock_ += quiet;
      return std::nullopt;
    }
    return take();
  }

private:
  fswatch::Notification take() {
    clock_ = std::max(clock_, played_.front().at);
    fswatch::Notification taken = std::move(played_.front().notification);
    played_.pop_front();
    return taken;
  }

  std::deque<Played> played_;
  bool closes_while_collecting_;
  milliseconds &clock_;
};

// Runs watch_and_rebuild over played notifications with a stand-in build,
// on the test's own thread, and logs what happens when on the played clock.
class Harness {
public:
  // With `kit`, the kit "plain" below the root is selected at first.
  explicit Harness(bool kit = false) {
    fs::create_directories(root_ / "content");
    if (kit) {
      const fs::path k = root_ / "kits/plain";
      kit_paths_ = build::KitPaths{
          k,         k / "kit.toml", k / "templates", k / "assets", k / "locales", k / "LICENSES",
          k / "site"};
    }
  }

  // Plays an event, or a watcher error, at `time`; in order of time.
  void at(milliseconds time, EventKind kind, const char *relative) {
    play(time, Event{kind, {root_ / relative}});
  }
  void error_at(milliseconds time, std::string message) {
    play(time, fswatch::Error{std::move(message), {}, {}});
  }
  void touch(const char *relative) { tree_.file(relative, "x"); }
  // A file that existed when watching started, and exists still.
  void existed(const char *relative) {
    touch(relative);
    sources_.record(relative, true);
  }

  // Runs the thread's body until every notification has been played.
  void run(bool closes_while_collecting = false) {
    auto [reload_sender, reload] = make_watch_channel(ReloadGeneration{"/", root_ / "public", 100});
    reload_.emplace(std::move(reload));
    SourceWatcher watcher{
        std::make_unique<PlayedNotifications>(std::move(played_), closes_while_collecting, clock_),
        root_,
        {root_ / ".zarvo/cache", nullptr},
        kit_paths_,
        std::move(sources_),
        nullptr,
        std::move(reload_sender),
        {false, false, true, true, false}};
    watch_and_rebuild(
        std::move(watcher),
        [this](const fs::path &root, const build::BuildFlags &flags,
               const build::RendererState *previous) { return build(root, flags, previous); },
        {[this](std::string_view line) {
           lines.emplace_back(line);
           log_entry(without_time(lines.back()));
         },
         [this](const diagnostics::Diagnostic &d) {
           reports.push_back(diagnostics::render_report(d, false));
           std::string message = d.message();
           if (const std::size_t at = message.find(root_.string()); at != std::string::npos) {
             message.replace(at, root_.string().size(), "<root>");
           }
           log_entry(message);
         }});
  }

  // What happened, in order: "<time> build over <served generation>", each
  // rebuilt line without its wall-clock time, each report's message.
  std::vector<std::string> log;
  std::vector<std::string> lines;   // the rebuilt lines, whole
  std::vector<std::string> reports; // the reports as printed

  // What the next builds do: fail (true) or succeed, in turn; then succeed.
  std::vector<bool> failures;
  // The kit paths that successful builds give.
  std::optional<build::KitPaths> next_kit;
  // How long each build takes on the played clock.
  milliseconds build_time{0};

  ReloadReceiver &reload() { return *reload_; }
  const fs::path &root() const { return root_; }

  // The rebuilt line without its time.
  static std::string without_time(const std::string &line) {
    const std::size_t end = line.find("] ");
    return end == std::string::npos ? line : line.substr(end + 2);
  }

private:
  void play(milliseconds time, fswatch::Notification notification) {
    ASSERT_TRUE(played_.empty() || played_.back().at <= time);
    played_.push_back({time, std::move(notification)});
  }
  void log_entry(std::string_view what) {
    log.push_back(std::to_string(clock_.count()) + "ms " + std::string(what));
  }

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
    log_entry("build over " + std::to_string(reload_->borrow().generation));
    const bool fail = builds_ < failures.size() && failures[builds_];
    ++builds_;
    clock_ += build_time;
    if (fail) {
      return std::unexpected(diagnostics::message_report("the build failed"));
    }
    return build::BuildOutcome{"/docs/", root_ / "out", next_kit, {root_ / "other", nullptr}};
  }

  files::testing::TempTree tree_;
  fs::path root_ = tree_.root();
  std::optional<build::KitPaths> kit_paths_;
  ExistingSources sources_;
  std::deque<PlayedNotifications::Played> played_;
  milliseconds clock_{0};
  std::optional<ReloadReceiver> reload_;
  std::size_t builds_ = 0;
};

TEST(WatchAndRebuild, OneChangeIsOneBuildOneLineAndTheNextGeneration) {
  Harness h;
  h.touch("content/index.md");
  h.at(0ms, EventKind::Modify, "content/index.md");
  h.run();
  EXPECT_EQ(h.log, (std::vector<std::string>{
                       "150ms build over 100",
                       "150ms Rebuilt site (changed content/index.md)",
                   }));
  ASSERT_EQ(h.lines.size(), 1U);
  EXPECT_TRUE(h.lines[0].starts_with("[20")) << h.lines[0];
  EXPECT_TRUE(h.reload().has_changed());
  EXPECT_EQ(h.reload().borrow(), (ReloadGeneration{"/docs/", h.root() / "out", 101}));
}

TEST(WatchAndRebuild, IrrelevantOrVanishedChangesBuildNothing) {
  Harness h;
  h.at(0ms, EventKind::Modify, "public/index.html");
  h.at(10ms, EventKind::Modify, ".zarvo/cache/x");
  h.at(20ms, EventKind::Access, "content/a.md");
  h.at(30ms, EventKind::Other, "content/a.md");
  // Created and deleted within one batch: it came and went.
  h.at(1000ms, EventKind::Create, "content/tmp.md");
  h.at(1100ms, EventKind::Remove, "content/tmp.md");
  h.run();
  EXPECT_EQ(h.log, std::vector<std::string>{});
  EXPECT_FALSE(h.reload().has_changed());
}

// Every notification, relevant or not, keeps a batch open for another quiet
// period, so a batch closes exactly 150 ms after its last notification;
// what comes in while a build runs waits, and opens the next batch as soon
// as the build is over; a channel that closes closes the batch at once.
TEST(WatchAndRebuild, ABatchClosesWhenTheQuietPeriodAfterItsLastNotificationEnds) {
  struct Case {
    const char *what;
    std::vector<milliseconds> changes; // each a modify of content/a.md
    std::vector<std::string> builds;
    milliseconds build_time = 0ms;
    bool closes_while_collecting = false;
  };
  const auto every_100ms_for_2s = [] {
    std::vector<milliseconds> times;
    for (milliseconds t = 0ms; t <= 2000ms; t += 100ms) {
      times.push_back(t);
    }
    return times;
  }();
  const Case cases[] = {
      {"alone", {0ms}, {"150ms build over 100"}},
      {"just within the quiet period", {0ms, 149ms}, {"299ms build over 100"}},
      {"just after it", {0ms, 151ms}, {"150ms build over 100", "301ms build over 101"}},
      {"a steady stream", every_100ms_for_2s, {"2150ms build over 100"}},
      {"during a build of 1 s",
       {0ms, 500ms},
       {"150ms build over 100", "1300ms build over 101"},
       1000ms},
      {"the channel closing", {0ms}, {"0ms build over 100"}, 0ms, true},
  };
  for (const Case &c : cases) {
    Harness h;
    h.build_time = c.build_time;
    h.touch("content/a.md");
    for (const milliseconds time : c.changes) {
      h.at(time, EventKind::Modify, "content/a.md");
    }
    h.run(c.closes_while_collecting);
    std::vector<std::string> builds = h.log;
    std::erase_if(builds, [](const std::string &entry) { return !entry.contains(" build over "); });
    EXPECT_EQ(builds, c.builds) << c.what;
  }
}

TEST(WatchAndRebuild, ABurstIsOneBatchThatClosesAfterTheLastNotification) {
  Harness h;
  h.touch("content/new.md");
  h.touch("content/a.md");
  h.at(0ms, EventKind::Create, "content/new.md");
  for (int i = 1; i <= 6; ++i) {
    // Irrelevant notifications keep the batch open as well.
    h.at(i * 60ms, i % 2 ? EventKind::Access : EventKind::Modify,
         i % 2 ? "public/x" : "content/a.md");
  }
  h.run();
  EXPECT_EQ(h.log, (std::vector<std::string>{
                       "510ms build over 100",
                       "510ms Rebuilt site (changed content/a.md, added content/new.md)",
                   }));
}

// sed -i writes a temporary file beside the one it edits and renames it
// over it; editors that save by replacing the file do the same. The edited
// file sees only a create, yet it existed before: it changed. A file that
// did not exist and comes the same way is new.
TEST(WatchAndRebuild, AFileSavedByRenameIsChangedAndANewOneAdded) {
  Harness h;
  h.existed("content/index.md");
  h.touch("content/new.md");
  for (const char *saved : {"content/index.md", "content/new.md"}) {
    const std::string temporary = std::string(saved) + ".tmp";
    h.at(0ms, EventKind::Create, temporary.c_str());
    h.at(0ms, EventKind::Modify, temporary.c_str());
    h.at(0ms, EventKind::Remove, temporary.c_str());
    h.at(0ms, EventKind::Create, saved);
  }
  h.run();
  EXPECT_EQ(h.log, (std::vector<std::string>{
                       "150ms build over 100",
                       "150ms Rebuilt site (changed content/index.md, added content/new.md)",
                   }));
}

TEST(WatchAndRebuild, AFailedBuildIsPrintedAndChangesNothing) {
  Harness h;
  h.failures = {true};
  h.touch("content/a.md");
  h.at(0ms, EventKind::Modify, "content/a.md");
  h.at(1000ms, EventKind::Remove, "content/b.md");
  h.run();
  EXPECT_EQ(h.log, (std::vector<std::string>{
                       "150ms build over 100",
                       "150ms the build failed",
                       "1150ms build over 100",
                       "1150ms Rebuilt site (deleted content/b.md)",
                   }));
  EXPECT_EQ(h.reports, std::vector<std::string>{"the build failed"});
  EXPECT_EQ(h.reload().borrow().generation, 101U) << "only successful builds count";
}

TEST(WatchAndRebuild, WatcherErrorsAreReportedAndKeepABatchOpen) {
  Harness h;
  h.touch("content/a.md");
  h.error_at(0ms, "events were lost");
  h.at(1000ms, EventKind::Modify, "content/a.md");
  h.error_at(1100ms, "more events were lost");
  h.run();
  const std::string observe = "could not observe a source change below <root>";
  EXPECT_EQ(h.log, (std::vector<std::string>{
                       "0ms " + observe,
                       "1100ms " + observe,
                       "1250ms build over 100",
                       "1250ms Rebuilt site (changed content/a.md)",
                   }));
  const std::string printed = "could not observe a source change below " + h.root().string() +
                              "\n  code: zarvo::server::watch\n  help: save the file again or "
                              "run a full build manually to make sure the generated site is "
                              "current\n  caused by: ";
  EXPECT_EQ(h.reports, (std::vector<std::string>{printed + "events were lost",
                                                 printed + "more events were lost"}));
}

// A failed build keeps the kit watched; a successful one that selects no
// kit stops it.
TEST(WatchAndRebuild, ADeselectedKitIsNoLongerWatched) {
  Harness h(true);
  h.failures = {true};
  fs::create_directories(h.root() / "kits/plain");
  h.touch("kits/plain/kit.toml");
  for (const milliseconds time : {0ms, 1000ms, 2000ms}) {
    h.at(time, EventKind::Modify, "kits/plain/kit.toml");
  }
  h.run();
  EXPECT_EQ(h.log, (std::vector<std::string>{
                       "150ms build over 100",
                       "150ms the build failed",
                       "1150ms build over 100",
                       "1150ms Rebuilt site (changed kits/plain/kit.toml)",
                   }));
}

// The program's notifications come from the file watcher's channel.
TEST(WatchAndRebuild, ChannelNotificationsAreTakenInOrderUntilTheChannelCloses) {
  auto [sender, receiver] = fswatch::make_channel<fswatch::Notification>();
  const auto events = channel_notifications(std::move(receiver));
  const Event a{EventKind::Modify, {"/a"}}, b{EventKind::Create, {"/b"}};
  sender.send(a);
  sender.send(fswatch::Error{"lost", {}, {}});
  sender.send(b);
  EXPECT_EQ(events->next(), fswatch::Notification(a));
  EXPECT_EQ(events->next_within(0ms), fswatch::Notification(fswatch::Error{"lost", {}, {}}));
  EXPECT_EQ(events->next_within(150ms), fswatch::Notification(b));
  // Nothing queued: a wait of no time is over at once.
  EXPECT_EQ(events->next_within(0ms), std::nullopt);
  { auto gone = std::move(sender); }
  EXPECT_EQ(events->next(), std::nullopt);
  EXPECT_EQ(events->next_within(150ms), std::nullopt);
}

} // namespace
} // namespace zarvo::server
