// The state that the watcher's owner and its event thread share.
#pragma once

#include "lib/fswatch/channel.h"
#include "lib/fswatch/event.h"

#include <expected>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace fswatch::detail {

struct WatcherState {
  int inotify_fd = -1;
  int wake_fd = -1;                             // an eventfd that tells the event thread to stop
  std::mutex mutex;                             // guards `folders` and `unreadable`
  std::map<int, std::filesystem::path> folders; // watch descriptor -> folder
  // Folders that could not be watched for lack of permission, retried after
  // every batch of events: a change of permissions is such an event.
  std::set<std::filesystem::path> unreadable;
  std::thread thread;

  ~WatcherState();
};

// Adds a watch on `folder` and on every folder below it. With `created`, the
// entries found below `folder` are also sent as Create events: they may have
// appeared before the new folder's watch existed, so nobody else reports them.
std::expected<void, Error> add_tree(WatcherState &state, const std::filesystem::path &folder,
                                    const Sender<Notification> *created);

// Tries again to watch every folder that could not be read, reporting the
// entries of each one that now can as Create events. A folder that still
// cannot be read stays silent: it was reported when it was first met.
void retry_unreadable(WatcherState &state, const Sender<Notification> &sender);

// Reads and forwards notifications until the wake descriptor is signalled.
void run_event_loop(WatcherState &state, const Sender<Notification> &sender);

} // namespace fswatch::detail
