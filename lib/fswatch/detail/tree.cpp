#include "lib/fswatch/detail/tree.h"

#include <cerrno>
#include <optional>
#include <set>
#include <sys/inotify.h>
#include <system_error>
#include <vector>

namespace fswatch::detail {
namespace {

// Everything except reads: a development watcher wants changes, not looks.
constexpr std::uint32_t watch_mask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE |
                                     IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                     IN_MOVE_SELF | IN_DONT_FOLLOW | IN_ONLYDIR;

Error failure(const char *what, const std::filesystem::path &path, std::error_code code) {
  return Error{std::string(what) + " " + path.string() + ": " + code.message(), code, {path}};
}

// True when the folder vanished or turned into something else meanwhile:
// not an error, the removal is reported by its own event.
bool gone(int error) {
  return error == ENOENT || error == ENOTDIR;
}

// A folder that cannot be read is remembered for a later attempt and
// reported only the first time.
std::expected<bool, Error> add_one(WatcherState &state, const std::filesystem::path &folder) {
  const int wd = inotify_add_watch(state.inotify_fd, folder.c_str(), watch_mask);
  const int error = wd < 0 ? errno : 0;
  std::lock_guard lock(state.mutex);
  if (wd >= 0 || gone(error)) {
    state.unreadable.erase(folder);
    if (wd >= 0) {
      state.folders[wd] = folder;
    }
    return wd >= 0;
  }
  if (error == EACCES && !state.unreadable.insert(folder).second) {
    return false;
  }
  return std::unexpected(
      failure("could not watch", folder, std::error_code(error, std::system_category())));
}

} // namespace

std::expected<void, Error> add_tree(WatcherState &state, const std::filesystem::path &folder,
                                    const Sender<Notification> *created) {
  auto added = add_one(state, folder);
  if (!added) {
    return std::unexpected(added.error());
  }
  if (!*added) {
    return {};
  }
  std::error_code code;
  std::filesystem::recursive_directory_iterator it(
      folder, std::filesystem::directory_options::skip_permission_denied, code);
  const std::filesystem::recursive_directory_iterator end;
  if (code) {
    return gone(code.value()) ? std::expected<void, Error>()
                              : std::unexpected(failure("could not list", folder, code));
  }
  std::optional<Error> first_error;
  for (; it != end; it.increment(code)) {
    if (code) {
      break; // a folder removed during the walk; its removal is reported
    }
    const std::filesystem::path entry = it->path();
    if (created) {
      created->send(Event{EventKind::Create, {entry}});
    }
    if (it->is_directory(code) && !it->is_symlink(code)) {
      if (auto result = add_one(state, entry); !result && !first_error) {
        first_error = std::move(result.error()); // the rest of the tree is still watched
      }
    }
  }
  if (first_error) {
    return std::unexpected(std::move(*first_error));
  }
  return {};
}

void retry_unreadable(WatcherState &state, const Sender<Notification> &sender) {
  std::set<std::filesystem::path> folders;
  {
    std::lock_guard lock(state.mutex);
    folders = state.unreadable;
  }
  for (const std::filesystem::path &folder : folders) {
    if (auto added = add_tree(state, folder, &sender); !added) {
      sender.send(std::move(added.error()));
    }
  }
}

} // namespace fswatch::detail
