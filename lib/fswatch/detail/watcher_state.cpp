/*
 * Stops the event thread, and only then closes the descriptors its loop uses.
 */
#include "lib/fswatch/detail/watcher_state.h"

#include <cstdint>
#include <sys/types.h>
#include <unistd.h>

namespace fswatch::detail {

WatcherState::~WatcherState() {
  // Not joinable when setup failed before the thread started.
  if (thread.joinable()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_fd, &one, sizeof one);
    thread.join();
  }
  if (inotify_fd >= 0) {
    close(inotify_fd);
  }
  if (wake_fd >= 0) {
    close(wake_fd);
  }
}

} // namespace fswatch::detail
