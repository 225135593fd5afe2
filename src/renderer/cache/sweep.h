// The once-per-process clean-up of the renderer cache folder: halves of
// entries whose partner file is gone. It reads no file content; a damaged
// entry is found when read. Only the names of entries are its business:
// the folder, or ".zarvo" above it, may be a link to a cache shared on
// purpose, or to a folder of other files. The temporaries of interrupted
// writes are not its business either: a temporary is known by the record
// of the build that made it (src/cleanup/ended_builds.h), never by its name,
// since a name like theirs may be a running build's temporary in this very
// folder.
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string>

namespace zarvo::renderer {

// Deletes every regular file "<key>.bin" where no "<key>.sha256" exists
// (links followed), and the reverse, where the key is 64 lower-case
// hexadecimal digits; leaves every other entry alone. A missing folder is
// nothing to clean, nor is an entry gone since the listing named it: other
// builds write and sweep the folder at the same time. Fails with "could not
// inspect renderer cache: ..." or "could not clean renderer cache: ...".
std::expected<void, std::string> sweep_renderer_cache(const std::filesystem::path &folder);

namespace cache::detail {

// The sweep, with `listed` called with each name as the listing gives it,
// before its entry is looked at: a test's seam for what another build does
// in the folder meanwhile.
std::expected<void, std::string>
sweep_renderer_cache(const std::filesystem::path &folder,
                     const std::function<void(const char *name)> &listed);

} // namespace cache::detail

} // namespace zarvo::renderer
