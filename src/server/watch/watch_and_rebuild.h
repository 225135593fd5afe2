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

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace zarvo::server {

// Everything the thread owns.
struct SourceWatcher {
  fswatch::Receiver<fswatch::Notification> events;
  std::filesystem::path root;                // canonical
  build::RendererState renderer;             // the first build's; passed to every rebuild
  std::optional<build::KitPaths> kit_paths;  // of the last successful build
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
// close 150 ms after the last notification, and runs one full build per
// batch. A successful build publishes the next generation on the reload
// channel and prints the rebuilt line; a failed one prints its diagnostic
// and changes nothing; a watcher error is printed as the Observe error.
// Returns once the event channel is closed.
void watch_and_rebuild(SourceWatcher watcher, const BuildFunction &build,
                       const WatchConsole &console);

} // namespace zarvo::server
