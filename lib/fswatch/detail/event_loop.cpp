/*
 * Reads inotify records on the event thread and turns them into Event and Error notifications on
 * the channel. Each batch is cut into records, a record's watch descriptor is looked up in the
 * folder map to rebuild a full path, and the result is sent. A folder that appears gets its own
 * watches at once through add_tree. The folder map is shared with the thread that calls
 * watch_recursive, so it is touched only under the state's mutex.
 */
#include "lib/fswatch/detail/event_loop.h"

#include "lib/fswatch/detail/tree.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

namespace fswatch::detail {
namespace {

// One kernel record, copied out of the read buffer.
struct RawEvent {
  int wd = -1;
  std::uint32_t mask = 0;
  std::string name; // empty for events about a watched folder itself
};

EventKind kind_of(std::uint32_t mask) {
  if (mask & (IN_CREATE | IN_MOVED_TO)) {
    return EventKind::Create;
  }
  if (mask & (IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF)) {
    return EventKind::Remove;
  }
  if (mask & (IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB)) {
    return EventKind::Modify;
  }
  return EventKind::Other;
}

// The folder a watch descriptor stands for; forgotten once the kernel drops
// the watch.
std::optional<std::filesystem::path> folder_of(WatcherState &state, const RawEvent &event) {
  std::lock_guard lock(state.mutex);
  const auto it = state.folders.find(event.wd);
  if (it == state.folders.end()) {
    return std::nullopt;
  }
  // A copy, so the path stays usable once the lock is released and the map may change.
  std::filesystem::path folder = it->second;
  if (event.mask & IN_IGNORED) {
    state.folders.erase(it);
    return std::nullopt;
  }
  return folder;
}

void forward(WatcherState &state, const Sender<Notification> &sender, const RawEvent &event) {
  // An overflow record carries descriptor -1, which names no folder, so it must be handled before
  // the lookup.
  if (event.mask & IN_Q_OVERFLOW) {
    sender.send(Error{"the inotify event queue overflowed; changes were lost", {}, {}});
    return;
  }
  const auto folder = folder_of(state, event);
  if (!folder) {
    return;
  }
  if (event.name.empty() && !(event.mask & (IN_DELETE_SELF | IN_MOVE_SELF))) {
    return; // a change of a folder itself is also reported by its parent's watch
  }
  const std::filesystem::path path = event.name.empty() ? *folder : *folder / event.name;
  sender.send(Event{kind_of(event.mask), {path}});
  // The folder's own Create goes out before those of its contents. The mutex is free again here,
  // as add_tree needs to lock it.
  if ((event.mask & IN_ISDIR) && (event.mask & (IN_CREATE | IN_MOVED_TO))) {
    if (auto added = add_tree(state, path, &sender); !added) {
      sender.send(std::move(added.error()));
    }
  }
}

void forward_all(WatcherState &state, const Sender<Notification> &sender, const char *data,
                 std::size_t size) {
  // The header takes 16 bytes, so a record whose name field is 16 long moves the offset by 32.
  const std::size_t fixed = offsetof(inotify_event, name);
  std::size_t offset = 0;
  while (offset + fixed <= size) {
    RawEvent event;
    std::uint32_t length = 0;
    std::memcpy(&event.wd, data + offset + offsetof(inotify_event, wd), sizeof event.wd);
    std::memcpy(&event.mask, data + offset + offsetof(inotify_event, mask), sizeof event.mask);
    std::memcpy(&length, data + offset + offsetof(inotify_event, len), sizeof length);
    if (offset + fixed + length > size) {
      break;
    }
    // The name is NUL-padded to its record's length.
    const char *name = data + offset + fixed;
    event.name.assign(name, strnlen(name, length));
    forward(state, sender, event);
    offset += fixed + length;
  }
}

} // namespace

void run_event_loop(WatcherState &state, const Sender<Notification> &sender) {
  alignas(inotify_event) std::array<char, 64 * 1024> buffer;
  std::array<pollfd, 2> fds{pollfd{state.inotify_fd, POLLIN, 0}, pollfd{state.wake_fd, POLLIN, 0}};
  for (;;) {
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      sender.send(Error{std::string("could not wait for file-system events: ") + strerror(errno),
                        std::error_code(errno, std::system_category()),
                        {}});
      return;
    }
    // Tested before reading, so a stop request wins over events still queued in the kernel.
    if (fds[1].revents != 0) {
      return;
    }
    const ssize_t got = read(state.inotify_fd, buffer.data(), buffer.size());
    if (got < 0) {
      // The descriptor is non-blocking, so finding nothing leads back to poll, where a stop can
      // still be noticed.
      if (errno == EAGAIN || errno == EINTR) {
        continue;
      }
      sender.send(Error{std::string("could not read file-system events: ") + strerror(errno),
                        std::error_code(errno, std::system_category()),
                        {}});
      return;
    }
    forward_all(state, sender, buffer.data(), static_cast<std::size_t>(got));
    retry_unreadable(state, sender);
  }
}

} // namespace fswatch::detail
