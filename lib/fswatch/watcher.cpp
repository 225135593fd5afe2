/*
 * Sets up the inotify descriptor, the wake-up descriptor and the event thread, and adds the
 * requested watches on the caller's thread. Both descriptors must exist before the thread starts,
 * since its loop polls them from the first pass.
 */
#include "lib/fswatch/watcher.h"

#include "lib/fswatch/detail/event_loop.h"
#include "lib/fswatch/detail/tree.h"
#include "lib/fswatch/detail/watcher_state.h"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace fswatch {
namespace {

Error system_failure(const char *what) {
  // Saved first, because building the message may change errno.
  const int error = errno;
  return Error{std::string(what) + ": " + std::error_code(error, std::system_category()).message(),
               std::error_code(error, std::system_category()),
               {}};
}

} // namespace

Watcher::Watcher(std::unique_ptr<detail::WatcherState> state) : state_(std::move(state)) {}

// Defined here, where WatcherState is complete; destroying the state stops and joins the thread.
Watcher::~Watcher() = default;

std::expected<std::unique_ptr<Watcher>, Error> Watcher::create(Sender<Notification> handler) {
  auto state = std::make_unique<detail::WatcherState>();
  state->inotify_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (state->inotify_fd < 0) {
    return std::unexpected(system_failure("could not start inotify"));
  }
  state->wake_fd = eventfd(0, EFD_CLOEXEC);
  if (state->wake_fd < 0) {
    return std::unexpected(system_failure("could not create the watcher's wake-up descriptor"));
  }
  // Stays valid when the unique_ptr moves into the Watcher, since the state itself does not move.
  detail::WatcherState &shared = *state;
  try {
    // The thread owns the sender: the channel closes when the thread ends.
    state->thread = std::thread(
        [&shared, sender = std::move(handler)] { detail::run_event_loop(shared, sender); });
  } catch (const std::system_error &error) {
    return std::unexpected(
        Error{std::string("could not start the watcher's event thread: ") + error.code().message(),
              error.code(),
              {}});
  }
  return std::unique_ptr<Watcher>(new Watcher(std::move(state)));
}

std::expected<void, Error> Watcher::watch_recursive(const std::filesystem::path &folder) {
  std::error_code code;
  if (!std::filesystem::is_directory(folder, code)) {
    // An existing regular file gives false without an error, so one is supplied.
    if (!code) {
      code = std::make_error_code(std::errc::not_a_directory);
    }
    return std::unexpected(
        Error{"could not watch " + folder.string() + ": " + code.message(), code, {folder}});
  }
  // No sender is passed, so entries already present are not announced as Create events.
  return detail::add_tree(*state_, folder, nullptr);
}

} // namespace fswatch
