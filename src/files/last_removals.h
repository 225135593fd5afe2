// What a process that must end at once still does before it ends: it
// removes the folders it made that may be large (a full build's staging
// folder, the renderer workspace session), then deletes its build records
// where they name nothing that may be left. It runs when memory has run out
// (the allocator's last step) and when the development server is told to
// stop. Everything is prepared while memory is there: the end allocates
// nothing, and can run on any thread while others go on.
#pragma once

#include <string_view>

namespace zarvo::files {

class BuildRecord;

// A held folder prepared for removal at the end, for as long as the object
// lives. Its removal there settles it in the record that named it.
class LastRemoval {
public:
  LastRemoval() = default;
  // Prepares the folder held open as `held`, named `name` in the folder
  // open as `parent`, which `record` (or nobody, when null) named. The
  // descriptors are duplicated. When nothing can be prepared (no free place,
  // no descriptor left), the folder stays when the process ends at once,
  // and its record with it, for the next build.
  LastRemoval(int parent, std::string_view name, int held, BuildRecord *record);
  ~LastRemoval();
  LastRemoval(LastRemoval &&other) noexcept;
  LastRemoval &operator=(LastRemoval &&other) noexcept;
  LastRemoval(const LastRemoval &) = delete;
  LastRemoval &operator=(const LastRemoval &) = delete;

private:
  int slot_ = -1;
};

// The records that end_now deletes: each registers itself once its file is
// made, and unregisters before it goes.
void register_record(BuildRecord *record);
void unregister_record(BuildRecord *record);

// Removes every prepared folder, then ends every registered record
// (BuildRecord::end). With `wait`, it waits for threads in the middle of
// preparing, forgetting or naming; without it (memory has run out, maybe on
// a thread that was doing so), it passes over whatever is taken.
void end_now(bool wait) noexcept;

} // namespace zarvo::files
