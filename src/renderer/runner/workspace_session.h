// The workspace session of a process: one uniquely named folder in the
// temporary folder, with one slot folder per workspace profile, reused by
// every run of that profile and emptied after each. One mutex guards it,
// so workspace programs run one at a time in a process.
#pragma once

#include "src/cleanup/build_record.h"
#include "src/cleanup/last_removals.h"
#include "src/files/descriptor.h"

#include <expected>
#include <filesystem>
#include <map>
#include <memory>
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
  files::Descriptor base;       // the folder it is in, open
  files::Descriptor hold;       // the folder, held while this process may use it
  // Its removal when the process must end at once, prepared before the
  // folder is made (and kept in one place, as its steps point at it). The
  // session's own work in the folder (its making, a slot made, emptied,
  // staged or read, its removal) is done in steps of it; a program that
  // runs there is killed first.
  std::unique_ptr<cleanup::LastRemoval> last;
};

// The shared handle's target. Releasing the last handle removes the
// session folder with everything in it; failures are ignored. The build
// record that named the folder lives at least as long, so that a kill at
// any moment before the folder is gone leaves it named.
class RendererWorkspaceSession {
public:
  explicit RendererWorkspaceSession(std::optional<WorkspaceSessionState> state = std::nullopt,
                                    std::shared_ptr<cleanup::BuildRecord> record = nullptr);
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

  // The process's build record, which names a session folder made later
  // and the cache's temporaries; null where nothing is recorded.
  cleanup::BuildRecord *record() const { return record_.get(); }

private:
  std::shared_ptr<cleanup::BuildRecord> record_; // released after the folder is gone
  std::mutex mutex_;
  std::optional<WorkspaceSessionState> state_;
  bool broken_ = false;
};

// Where session folders are made: TMPDIR (set, even empty), else /tmp; a
// relative one is taken below the current working folder. Fails with the
// system's error text when that cannot be read.
std::expected<std::filesystem::path, std::string> renderer_workspace_base();

// Creates "zarvo-renderer-session-XXXXXX" (six random ASCII letters and
// digits) in renderer_workspace_base(). Fails with "could not create
// renderer workspace session: <error> at path \"<candidate>\"".
// `record`, unless null, names each candidate before it is made, and the
// new folder is held while the state lives: the next build of the site
// removes it when this process is killed.
std::expected<WorkspaceSessionState, std::string>
create_renderer_session_dir(cleanup::BuildRecord *record);

// Removes the profile's slot folder and records the outcome in its
// `available` flag. The slot must exist. Fails with "could not clean
// renderer workspace <folder>; it remains unavailable: <error>".
std::expected<void, std::string> clean_renderer_workspace(WorkspaceSessionState &state,
                                                          std::string_view profile_name);

} // namespace zarvo::renderer
