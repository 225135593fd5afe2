// A recursive file-system watcher over Linux inotify. Its own event thread
// reads the kernel's notifications and sends each one, or each error, into
// the channel it was given; watching ends, and the channel's sender with it,
// when the watcher is destroyed.
#pragma once

#include "lib/fswatch/channel.h"
#include "lib/fswatch/event.h"

#include <expected>
#include <filesystem>
#include <memory>

namespace fswatch {

namespace detail {
struct WatcherState;
}

class Watcher {
public:
  // Starts the event thread, which sends into `handler` until the watcher
  // goes away. Fails when inotify or the thread cannot be set up.
  static std::expected<std::unique_ptr<Watcher>, Error> create(Sender<Notification> handler);

  // Watches `folder` and every folder below it, including folders created
  // later. Symbolic links are reported as entries but never followed.
  // Events carry `folder` joined with the names below it, so a canonical
  // `folder` gives canonical paths. Fails when `folder` is not a readable
  // folder or a watch cannot be added (for example at the system's limit
  // of watches).
  std::expected<void, Error> watch_recursive(const std::filesystem::path &folder);

  ~Watcher();
  Watcher(const Watcher &) = delete;
  Watcher &operator=(const Watcher &) = delete;

private:
  explicit Watcher(std::unique_ptr<detail::WatcherState> state);
  std::unique_ptr<detail::WatcherState> state_;
};

} // namespace fswatch
