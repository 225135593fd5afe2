#include "src/renderer/runner/workspace_session.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/files/hold.h"
#include "src/files/remove_tree.h"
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
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string suffix;
  for (int i = 0; i < 6; ++i) {
    suffix += alphabet[pick(random)];
  }
  return suffix;
}

std::minstd_rand &thread_random() {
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

std::expected<std::filesystem::path, std::string> session_base() {
  const char *configured = std::getenv("TMPDIR");
  std::filesystem::path base = configured != nullptr ? configured : "/tmp";
  if (base.is_relative()) {
    std::error_code error;
    const auto working = std::filesystem::current_path(error);
    if (error) {
      return std::unexpected(detail::error_text(error));
    }
    base = working / base;
  }
  return base;
}

} // namespace

RendererWorkspaceSession::RendererWorkspaceSession(std::optional<WorkspaceSessionState> state,
                                                   std::shared_ptr<files::BuildRecord> record)
    : record_(std::move(record)), state_(std::move(state)) {}

RendererWorkspaceSession::~RendererWorkspaceSession() {
  if (state_) {
    files::remove_tree(state_->folder);
  }
}

std::unique_lock<std::mutex> RendererWorkspaceSession::lock() {
  return std::unique_lock<std::mutex>(mutex_);
}

RendererWorkspaceSession::Guarded
RendererWorkspaceSession::guarded(const std::unique_lock<std::mutex> &) {
  return {state_, broken_};
}

std::optional<std::filesystem::path> RendererWorkspaceSession::folder() {
  const auto held = lock();
  return state_ ? std::optional(state_->folder) : std::nullopt;
}

namespace {

// Holds the folder made a moment ago at `path`; an invalid descriptor when
// another build's clean-up took it in between.
files::Descriptor hold_session(const std::filesystem::path &path) {
  files::Descriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.valid() && !files::hold_new(fd.get(), AT_FDCWD, path.c_str())) {
    return files::Descriptor();
  }
  return fd;
}

} // namespace

std::expected<WorkspaceSessionState, std::string>
create_renderer_session_dir(files::BuildRecord *record) {
  const std::string prefix = "could not create renderer workspace session: ";
  auto base = session_base();
  if (!base) {
    return std::unexpected(prefix + base.error());
  }
  std::minstd_rand &random = thread_random();
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt == 3) {
      random.seed(std::random_device{}());
    }
    const std::filesystem::path candidate =
        *base / ("zarvo-renderer-session-" + random_suffix(random));
    if (record != nullptr) {
      record->add_folder(candidate);
    }
    if (::mkdir(candidate.c_str(), 0777) == 0) {
      files::Descriptor hold = hold_session(candidate);
      if (!hold.valid()) {
        continue; // left to the clean-up that took it
      }
      return WorkspaceSessionState{{}, candidate, std::move(hold)};
    }
    if (errno != EEXIST) {
      return std::unexpected(prefix +
                             with_path(detail::error_text(detail::last_error()), candidate));
    }
  }
  return std::unexpected(prefix + with_path("too many temporary files exist", *base));
}

std::expected<void, std::string> clean_renderer_workspace(WorkspaceSessionState &state,
                                                          std::string_view profile_name) {
  WorkspaceSlot &slot = state.slots.find(profile_name)->second;
  const std::error_code error = files::remove_tree(slot.folder);
  slot.available = !error;
  if (error) {
    return std::unexpected("could not clean renderer workspace " + slot.folder.string() +
                           "; it remains unavailable: " + detail::error_text(error));
  }
  return {};
}

} // namespace zarvo::renderer
