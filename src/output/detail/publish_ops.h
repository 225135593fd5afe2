// The renames, exchanges and removals of the full build's swap, behind an
// interface so that tests can make each of them fail, or stop the process
// between them, and see what is left on disk. Its defaults are the
// system's own calls.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace zarvo::output::detail {

// The moments between the swap's steps.
enum class PublishStep {
  staged,         // the staging folder is complete, nothing moved yet
  previous_aside, // the previous output is under its backup name (renames only)
  swapped,        // the new output is in place, the previous one not yet removed: under
                  // the staging name after an exchange, under the backup name after renames
};

// A name beside the output folder (the output folder's own among them), in
// the output folder's parent, which publication holds open from the check
// of the way to it: no link put on that way afterwards is followed.
struct SiblingName {
  std::filesystem::path path; // for messages and tests
  int parent = -1;            // the output folder's parent, open while publication runs
  std::string name;           // the name there
};

// A folder beside the output folder that publication holds: the staging
// folder, or the previous output once the swap has moved it aside.
struct HeldFolder {
  SiblingName at;
  int held = -1; // the folder itself, held
};

class PublishOps {
public:
  virtual ~PublishOps() = default;
  // Renames `from` to `to`, never over anything there: what stands there
  // was put there by someone else.
  virtual std::error_code rename(const SiblingName &from, const SiblingName &to) const;
  // Swaps two folders in one step; an error where the platform refuses it.
  virtual std::error_code exchange(const SiblingName &a, const SiblingName &b) const;
  // Removes the folder with everything in it, through its hold.
  virtual std::error_code remove(const HeldFolder &folder) const;
  virtual void reached(PublishStep) const {}
};

} // namespace zarvo::output::detail
