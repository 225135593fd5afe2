// The source watcher: the body of the thread that keeps the published site
// in step with its sources while the server runs.
#pragma once

#include "lib/fswatch/channel.h"
#include "lib/fswatch/event.h"
#include "lib/fswatch/watcher.h"
#include "src/build/build_flags.h"
#include "src/build/build_outcome.h"
#include "src/server/build_function.h"
#include "src/server/reload_generation.h"
#include "src/server/watch/existing_sources.h"
#include "src/server/watch/source_change.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace zarvo::server {

// The thread's notifications, and the only way it waits for them: batching
// asks for "the next one within the quiet period" and never reads a clock
// itself, so that a test can play notifications on a clock of its own.
class SourceNotifications {
public:
  virtual ~SourceNotifications() = default;

  // The next notification, however long it takes to come; nothing once the
  // channel is closed and everything sent has been taken.
  virtual std::optional<fswatch::Notification> next() = 0;

  // The next notification if one comes within `quiet` from now; nothing
  // once `quiet` has passed without one, or when the channel is closed.
  virtual std::optional<fswatch::Notification> next_within(std::chrono::milliseconds quiet) = 0;
};

// The program's notifications: those of the file watcher's channel, timed
// by the steady clock.
std::unique_ptr<SourceNotifications>
channel_notifications(fswatch::Receiver<fswatch::Notification> events);

// Everything the thread owns.
struct SourceWatcher {
  std::unique_ptr<SourceNotifications> events;
  std::filesystem::path root;                // canonical
  build::RendererState renderer;             // the first build's; passed to every rebuild
  std::optional<build::KitPaths> kit_paths;  // of the last successful build
  ExistingSources sources;                   // listed when watching started
  std::unique_ptr<fswatch::Watcher> watcher; // kept alive, never used: watching lasts as long
  ReloadSender reload;
  build::BuildFlags flags; // of every rebuild
};

// Where the thread's lines go.
struct WatchConsole {
  std::function<void(std::string_view)> rebuilt;               // a "Rebuilt site" line
  std::function<void(const diagnostics::Diagnostic &)> report; // a failed build, a watcher error
};

// The console of the program: standard output and standard error.
WatchConsole standard_watch_console();

// Waits for changes to the site's inputs, gathers them into batches that
// close 150 ms after the last notification (as `watcher.events` counts
// time), and runs one full build per batch. A successful build publishes
// the next generation on the reload channel and prints the rebuilt line; a
// failed one prints its diagnostic and changes nothing; a watcher error is
// printed as the Observe error. Returns once `watcher.events` has nothing
// more to give.
void watch_and_rebuild(SourceWatcher watcher, const BuildFunction &build,
                       const WatchConsole &console);

} // namespace zarvo::server
