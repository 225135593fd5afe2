// The workspace session of a process: one uniquely named folder in the
// temporary folder, with one slot folder per workspace profile, reused by
// every run of that profile and emptied after each. One mutex guards it,
// so workspace programs run one at a time in a process.
#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::renderer {

struct WorkspaceSlot {
  std::filesystem::path folder; // <session folder>/<profile name>
  // False after a failed clean-up or a failed creation of the folder.
  bool available = true;
};

struct WorkspaceSessionState {
  std::map<std::string, WorkspaceSlot, std::less<>> slots;
  std::filesystem::path folder; // absolute
};

// The shared handle's target. Releasing the last handle removes the
// session folder with everything in it; failures are ignored.
class RendererWorkspaceSession {
public:
  explicit RendererWorkspaceSession(std::optional<WorkspaceSessionState> state = std::nullopt);
  ~RendererWorkspaceSession();
  RendererWorkspaceSession(const RendererWorkspaceSession &) = delete;
  RendererWorkspaceSession &operator=(const RendererWorkspaceSession &) = delete;

  // The guarded parts, reachable only while `lock` is held.
  struct Guarded {
    std::optional<WorkspaceSessionState> &state;
    bool &broken; // set when a run ended abnormally while holding the lock
  };
  std::unique_lock<std::mutex> lock();
  Guarded guarded(const std::unique_lock<std::mutex> &held);

  // The session folder, if one exists yet (takes the lock).
  std::optional<std::filesystem::path> folder();

private:
  std::mutex mutex_;
  std::optional<WorkspaceSessionState> state_;
  bool broken_ = false;
};

// Creates "zarvo-renderer-session-XXXXXX" (six random ASCII letters and
// digits) in TMPDIR (set, even empty), else in /tmp; a relative base is
// taken below the current working folder. Fails with "could not create
// renderer workspace session: <error> at path \"<candidate>\"".
// The new folder records its process's identifier in the file
// `session_owner_name`, so that a later process can tell whether it still
// runs.
std::expected<WorkspaceSessionState, std::string> create_renderer_session_dir();

inline constexpr std::string_view session_owner_name = ".owner";

// Removes the session folders in the temporary folder (as above) that a
// killed process left behind: folders of this user whose recorded process
// no longer runs. A folder without a readable record is kept, since it may
// be one that another process is just creating. Failures are ignored.
void remove_abandoned_sessions();

// Removes the profile's slot folder and records the outcome in its
// `available` flag. The slot must exist. Fails with "could not clean
// renderer workspace <folder>; it remains unavailable: <error>".
std::expected<void, std::string> clean_renderer_workspace(WorkspaceSessionState &state,
                                                          std::string_view profile_name);

} // namespace zarvo::renderer
