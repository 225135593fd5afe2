// Where a build that writes into a published output folder puts each file
// until it is whole: beside its target, in the target's own folder, so that
// the rename into place never crosses a file system and needs no right
// beyond that folder's own. The temporary is named in the build's record
// (src/cleanup/build_record.h) before it is made, so that the next build
// removes it if this one is killed before the rename; its maker settles it
// once it is renamed into place or removed.
#pragma once

#include "src/cleanup/build_record.h"
#include "src/files/descriptor.h"

#include <sys/types.h>

#include <expected>
#include <string>
#include <string_view>
#include <system_error>

namespace zarvo::output::detail {

struct Temporary {
  std::string name;
  files::Descriptor fd; // open for writing
};

// A new file created with `mode` in the folder open as `dir`, whose path is
// `dir_path`, after `record` has named it. A name that is taken already is
// passed over, never opened.
std::expected<Temporary, std::error_code>
create_temporary(cleanup::BuildRecord &record, int dir, const std::string &dir_path, mode_t mode);

// Whether a temporary's creation failed because the folder takes no new
// file from this user, though its files may still be written in place.
bool refused_new_file(const std::error_code &error);

} // namespace zarvo::output::detail
