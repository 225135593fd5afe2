#include "src/server/watch/watch_and_rebuild.h"

#include "src/cleanup/last_removals.h"
#include "src/server/console.h"
#include "src/server/errors.h"
#include "src/server/generation.h"
#include "src/server/watch/source_change.h"
#include "src/server/watch/summary.h"

#include <chrono>

namespace zarvo::server {
namespace {

constexpr std::chrono::milliseconds batch_quiet_time{150};

class ChannelNotifications final : public SourceNotifications {
public:
  explicit ChannelNotifications(fswatch::Receiver<fswatch::Notification> events)
      : events_(std::move(events)) {}

  std::optional<fswatch::Notification> next() override { return taken(events_.recv()); }

  std::optional<fswatch::Notification> next_within(std::chrono::milliseconds quiet) override {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    // A deadline the clock cannot hold is no deadline at all.
    if (now > Clock::time_point::max() - quiet) {
      return next();
    }
    return taken(events_.recv_until(now + quiet));
  }

private:
  static std::optional<fswatch::Notification>
  taken(std::expected<fswatch::Notification, fswatch::RecvError> received) {
    if (!received) {
      return std::nullopt;
    }
    return std::move(*received);
  }

  fswatch::Receiver<fswatch::Notification> events_;
};

void report_observe(const SourceWatcher &w, const fswatch::Error &error,
                    const WatchConsole &console) {
  console.report(WatchError(WatchError::Kind::Observe, w.root, error.message));
}

// Idle: waits without limit for a notification that concerns the inputs.
// Nothing once the channel is closed.
std::optional<SourceBatch> first_change(SourceWatcher &w, const WatchConsole &console) {
  for (;;) {
    auto next = w.events->next();
    if (!next) {
      return std::nullopt;
    }
    if (const auto *error = std::get_if<fswatch::Error>(&*next)) {
      report_observe(w, *error, console);
      continue;
    }
    SourceBatch batch = filter_source_change(w.root, std::get<fswatch::Event>(*next), w.kit_paths);
    if (!batch.empty()) {
      return batch;
    }
  }
}

// Collecting: every notification, relevant or not, keeps the batch open for
// another quiet period; a closed channel closes the batch (and is noticed
// again by the next idle wait).
void collect(SourceWatcher &w, SourceBatch &batch, const WatchConsole &console) {
  for (;;) {
    auto next = w.events->next_within(batch_quiet_time);
    if (!next) {
      return;
    }
    if (const auto *error = std::get_if<fswatch::Error>(&*next)) {
      report_observe(w, *error, console);
      continue;
    }
    merge_source_changes(
        batch, filter_source_change(w.root, std::get<fswatch::Event>(*next), w.kit_paths));
  }
}

void rebuild(SourceWatcher &w, std::uint64_t &generation, const ChangeSummary &summary,
             const BuildFunction &build, const WatchConsole &console) {
  auto outcome = build(w.root, w.flags, &w.renderer);
  // A rebuild that the process's ending cut short has nothing to say.
  cleanup::stop_if_ending();
  if (!outcome) {
    console.report(*outcome.error());
    return;
  }
  const auto now = std::chrono::system_clock::now();
  generation = next_generation(generation, now);
  w.kit_paths = outcome->kit_paths;
  w.reload.send(ReloadGeneration{outcome->base_path, outcome->output_dir, generation});
  console.rebuilt(rebuilt_line(summary, now));
  // The outcome's renderer state goes with it: every rebuild keeps using
  // the first build's.
}

} // namespace

std::unique_ptr<SourceNotifications>
channel_notifications(fswatch::Receiver<fswatch::Notification> events) {
  return std::make_unique<ChannelNotifications>(std::move(events));
}

WatchConsole standard_watch_console() {
  return {[](std::string_view line) { print_line(stdout, line); },
          [](const diagnostics::Diagnostic &report) { print_report(report); }};
}

void watch_and_rebuild(SourceWatcher watcher, const BuildFunction &build,
                       const WatchConsole &console) {
  std::uint64_t generation = watcher.reload.current().generation;
  while (auto batch = first_change(watcher, console)) {
    collect(watcher, *batch, console);
    const ChangeSummary summary = summarize_changes(watcher.root, *batch, watcher.sources);
    if (!summary.empty()) {
      rebuild(watcher, generation, summary, build, console);
    }
  }
}

} // namespace zarvo::server
