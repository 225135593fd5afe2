// Where a build that writes into a published output folder puts each file
// until it is whole: the folder "__zarvo" at the root of the output folder.
// Every path below it is reserved, so no output of any site can be named like
// a temporary, and a sweep of what killed builds left there can never take a
// published file for one. A temporary is renamed into its place once whole.
#pragma once

#include "src/output/detail/descriptor.h"

#include <sys/types.h>

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace zarvo::output::detail {

// A temporary's name in the folder: this prefix, the writer's process id,
// "-" and a number that no other temporary of the process has taken.
inline constexpr std::string_view temporary_prefix = "part-";

struct Temporary {
  std::string name;
  Descriptor fd; // open for writing
  // The same open file, held as in use (ownership.h) until this is dropped,
  // after the temporary has been renamed into place or removed: closing `fd`
  // to see the write-back's verdict does not let go of it.
  Descriptor hold;
};

class TemporaryFolder {
public:
  // In the output folder open as `root`, which outlives this.
  explicit TemporaryFolder(int root) : root_(root) {}
  // Removes the folder when it holds nothing: another build may still be
  // writing there.
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder &) = delete;
  TemporaryFolder &operator=(const TemporaryFolder &) = delete;

  // The folder, once create() has made a temporary in it.
  int fd() const { return folder_.get(); }

  // A new file created with `mode`, held. A name someone left there is
  // passed over, never opened; the folder is made again when another build
  // removed it as empty while this one was not writing.
  std::expected<Temporary, std::error_code> create(mode_t mode);

private:
  std::error_code open_folder();

  int root_;
  Descriptor folder_;
};

// The process id of a temporary's name; nothing for any other name.
std::optional<pid_t> parse_temporary_name(std::string_view entry);

// The process id of "pid-number" spanning `rest`, as the names of a build's
// temporaries, staging and backup folders end.
std::optional<pid_t> owner_pid(std::string_view rest);

} // namespace zarvo::output::detail
