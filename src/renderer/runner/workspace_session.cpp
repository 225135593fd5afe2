/*
 * Makes, guards and removes the folder that workspace runs share. create_renderer_session_dir
 * tries random names below the base folder and returns a state that owns the open descriptors and
 * the prepared removal. RendererWorkspaceSession keeps such a state behind its mutex and removes
 * the folder when it is destroyed. Making and removal each run inside a step of the state's
 * LastRemoval, taken before the folder is touched.
 */
#include "src/renderer/runner/workspace_session.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/cleanup/hold.h"
#include "src/cleanup/removal.h"
#include "src/files/system_io.h"
#include "src/renderer/detail/file_io.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zarvo::renderer {
namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int attempts = 65536;

std::string random_suffix(std::minstd_rand &random) {
  // Both bounds are included, so with 62 characters the picks run from 0 to 61.
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string suffix;
  for (int i = 0; i < 6; ++i) {
    suffix += alphabet[pick(random)];
  }
  return suffix;
}

std::minstd_rand &thread_random() {
  // Each thread has its own generator, so no lock is needed. Thread id, process id and clock are
  // mixed so that threads and processes starting together tend to try different names.
  thread_local std::minstd_rand random(static_cast<std::uint_fast32_t>(
      std::hash<std::thread::id>{}(std::this_thread::get_id()) ^ static_cast<unsigned>(::getpid()) ^
      static_cast<std::uint_fast32_t>(
          std::chrono::steady_clock::now().time_since_epoch().count())));
  return random;
}

// A path in a message shows an ill-formed sequence as U+FFFD; quoted, that is
// an escape like every other character that cannot be shown as it is.
std::string with_path(const std::string &error, const std::filesystem::path &path) {
  return error + " at path " + quoted_form::of(path.native());
}

} // namespace

std::expected<std::filesystem::path, std::string> renderer_workspace_base() {
  const char *configured = std::getenv("TMPDIR");
  std::filesystem::path base = configured != nullptr ? configured : "/tmp";
  if (base.is_relative()) {
    std::error_code error;
    const auto working = std::filesystem::current_path(error);
    if (error) {
      return std::unexpected(detail::error_text(error));
    }
    // With TMPDIR "build/tmp" and working folder "/site" the base becomes "/site/build/tmp".
    base = working / base;
  }
  return base;
}

RendererWorkspaceSession::RendererWorkspaceSession(std::optional<WorkspaceSessionState> state,
                                                   std::shared_ptr<cleanup::BuildRecord> record)
    : record_(std::move(record)), state_(std::move(state)) {}

RendererWorkspaceSession::~RendererWorkspaceSession() {
  if (state_ && state_->hold.valid()) {
    cleanup::LastRemoval::Step step = state_->last->step();
    if (cleanup::remove_held_folder(state_->base.get(), state_->folder.filename().c_str(),
                                    state_->hold.get()) == 0) {
      step.settled();
    } else {
      step.left();
    }
  }
}

std::unique_lock<std::mutex> RendererWorkspaceSession::lock() {
  return std::unique_lock<std::mutex>(mutex_);
}

RendererWorkspaceSession::Guarded
RendererWorkspaceSession::guarded(const std::unique_lock<std::mutex> &) {
  // The lock argument is not examined, only asked for. Both references point into the session, so
  // they must not be used once the lock is released.
  return {state_, broken_};
}

std::optional<std::filesystem::path> RendererWorkspaceSession::folder() {
  // Takes the mutex itself, so a caller that already holds `lock` must not call this. The path is
  // returned as a copy and stays usable after the unlock.
  const auto held = lock();
  return state_ ? std::optional(state_->folder) : std::nullopt;
}

std::expected<WorkspaceSessionState, std::string>
create_renderer_session_dir(cleanup::BuildRecord *record) {
  const std::string prefix = "could not create renderer workspace session: ";
  auto base = renderer_workspace_base();
  if (!base) {
    return std::unexpected(prefix + base.error());
  }
  std::minstd_rand &random = thread_random();
  files::Descriptor base_folder(::open(base->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!base_folder.valid()) {
    const std::error_code error = files::last_error();
    return std::unexpected(
        prefix + with_path(detail::error_text(error),
                           *base / (std::string(cleanup::session_prefix) + random_suffix(random))));
  }
  // Kept on the heap because `step` still refers to it when `last` is moved into the returned
  // state: the pointer moves, the object stays.
  auto last = std::make_unique<cleanup::LastRemoval>(base_folder.get(), record);
  // Named, made and held in one step, so that a stop finds it either not
  // yet named or in the ending's hands.
  cleanup::LastRemoval::Step step = last->step();
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt == 3) {
      // Three taken names suggest a sequence that someone else has already walked through, so the
      // fourth try starts a fresh one, once.
      random.seed(std::random_device{}());
    }
    const std::string name = std::string(cleanup::session_prefix) + random_suffix(random);
    const std::filesystem::path candidate = *base / name;
    const cleanup::BuildRecord::Entry entry =
        record != nullptr ? record->add_session_folder(candidate) : cleanup::BuildRecord::Entry();
    auto made = cleanup::make_held_folder(base_folder.get(), name.c_str());
    if (made) {
      if (record != nullptr) {
        if (const std::error_code error = record->identify(entry, made->get())) {
          // Unmarked, it would outlive a kill: it goes now, empty as made.
          if (cleanup::remove_held_folder(base_folder.get(), name.c_str(), made->get()) == 0) {
            // Only after a successful removal; otherwise the entry stays and goes on naming the
            // folder that is still there.
            record->disown(entry);
            step.settled();
          }
          return std::unexpected(prefix + with_path(detail::error_text(error), candidate));
        }
      }
      (void)step.hold(name, made->get());
      // The hold was passed to `step` while `made` still owned the descriptor; from here the state
      // owns it.
      return WorkspaceSessionState{
          {}, candidate, std::move(base_folder), std::move(*made), std::move(last)};
    }
    // Not made, or made and left named for the next build to remove: what
    // is there otherwise is someone else's.
    if (record != nullptr && !made.error().left) {
      record->settle(entry);
    }
    // Only a taken name is worth another try; any other error ends the loop at once.
    if (made.error().error != std::errc::file_exists) {
      return std::unexpected(prefix + with_path(detail::error_text(made.error().error), candidate));
    }
  }
  return std::unexpected(prefix + with_path("too many temporary files exist", *base));
}

std::expected<void, std::string> clean_renderer_workspace(WorkspaceSessionState &state,
                                                          std::string_view profile_name) {
  WorkspaceSlot &slot = state.slots.find(profile_name)->second;
  const int removed = cleanup::remove_tree_at(state.hold.get(), slot.folder.filename().c_str());
  // The returned number is read as an errno value: 0 gives a false error_code and makes the slot
  // available again, even after an earlier failure, while EACCES marks it unavailable.
  const std::error_code error(removed, std::generic_category());
  slot.available = !error;
  if (error) {
    return std::unexpected("could not clean renderer workspace " + slot.folder.string() +
                           "; it remains unavailable: " + detail::error_text(error));
  }
  return {};
}

} // namespace zarvo::renderer
