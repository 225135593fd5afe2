// The state that the watcher's owner and its event thread share.
#pragma once

#include "lib/fswatch/channel.h"
#include "lib/fswatch/event.h"

#include <expected>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace fswatch::detail {

struct WatcherState {
  int inotify_fd = -1;
  int wake_fd = -1;                             // an eventfd that tells the event thread to stop
  std::mutex mutex;                             // guards `folders`
  std::map<int, std::filesystem::path> folders; // watch descriptor -> folder
  std::thread thread;

  ~WatcherState();
};

// Adds a watch on `folder` and on every folder below it. With `created`, the
// entries found below `folder` are also sent as Create events: they may have
// appeared before the new folder's watch existed, so nobody else reports them.
std::expected<void, Error> add_tree(WatcherState &state, const std::filesystem::path &folder,
                                    const Sender<Notification> *created);

// Reads and forwards notifications until the wake descriptor is signalled.
void run_event_loop(WatcherState &state, const Sender<Notification> &sender);

} // namespace fswatch::detail
