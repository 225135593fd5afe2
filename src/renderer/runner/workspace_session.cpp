#include "src/renderer/runner/workspace_session.h"

#include "src/config/renderer/debug_quote.h"
#include "src/output/process_exists.h"
#include "src/renderer/detail/file_io.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

std::string with_path(const std::string &error, const std::filesystem::path &path) {
  return error + " at path " + config::debug_quote(path.string());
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

constexpr std::string_view session_prefix = "zarvo-renderer-session-";

bool is_session_name(std::string_view name) {
  if (!name.starts_with(session_prefix) || name.size() != session_prefix.size() + 6) {
    return false;
  }
  return name.substr(session_prefix.size()).find_first_not_of(alphabet) == std::string_view::npos;
}

// The process recorded in a session folder of this user, if any.
std::optional<pid_t> session_owner(const std::filesystem::path &folder) {
  struct stat info {};
  const std::filesystem::path owner = folder / session_owner_name;
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
      ::lstat(owner.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  auto text = detail::read_whole_file(owner);
  pid_t pid = 0;
  if (!text ||
      std::from_chars(text->data(), text->data() + text->size(), pid).ptr !=
          text->data() + text->size() ||
      pid <= 0) {
    return std::nullopt;
  }
  return pid;
}

} // namespace

RendererWorkspaceSession::RendererWorkspaceSession(std::optional<WorkspaceSessionState> state)
    : state_(std::move(state)) {}

RendererWorkspaceSession::~RendererWorkspaceSession() {
  if (state_) {
    std::error_code ignored;
    std::filesystem::remove_all(state_->folder, ignored);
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

std::expected<WorkspaceSessionState, std::string> create_renderer_session_dir() {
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
    if (::mkdir(candidate.c_str(), 0777) == 0) {
      // Without the record the folder still serves; it is only never swept.
      detail::write_whole_file(candidate / session_owner_name, std::to_string(::getpid()));
      return WorkspaceSessionState{{}, candidate};
    }
    if (errno != EEXIST) {
      return std::unexpected(prefix +
                             with_path(detail::error_text(detail::last_error()), candidate));
    }
  }
  return std::unexpected(prefix + with_path("too many temporary files exist", *base));
}

void remove_abandoned_sessions() {
  auto base = session_base();
  if (!base) {
    return;
  }
  std::vector<std::filesystem::path> abandoned;
  std::error_code error;
  for (std::filesystem::directory_iterator it(*base, error), end; !error && it != end;
       it.increment(error)) {
    if (!is_session_name(it->path().filename().native())) {
      continue;
    }
    const auto owner = session_owner(it->path());
    if (owner && !output::process_exists(*owner)) {
      abandoned.push_back(it->path());
    }
  }
  for (const std::filesystem::path &folder : abandoned) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
}

std::expected<void, std::string> clean_renderer_workspace(WorkspaceSessionState &state,
                                                          std::string_view profile_name) {
  WorkspaceSlot &slot = state.slots.find(profile_name)->second;
  std::error_code error;
  std::filesystem::remove_all(slot.folder, error);
  slot.available = !error;
  if (error) {
    return std::unexpected("could not clean renderer workspace " + slot.folder.string() +
                           "; it remains unavailable: " + detail::error_text(error));
  }
  return {};
}

} // namespace zarvo::renderer
