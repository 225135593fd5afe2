// The state that the watcher's owner and its event thread share.
#pragma once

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

} // namespace fswatch::detail
