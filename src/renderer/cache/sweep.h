// The once-per-process clean-up of the renderer cache folder: halves of
// entries whose partner file is gone. It reads no file content; a damaged
// entry is found when read. The temporaries of interrupted writes are not
// its business: a temporary is known by the record of the build that made
// it (src/files/build_record.h), never by its name, since a name like
// theirs may be a running build's temporary in this very folder.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace zarvo::renderer {

// Deletes every "<k>.bin" where no "<k>.sha256" exists (links followed) and
// the reverse; leaves other entries alone. A missing folder is nothing to clean. Fails with "could
// not inspect renderer cache: ..." or "could not clean renderer cache: ...".
std::expected<void, std::string> sweep_renderer_cache(const std::filesystem::path &folder);

} // namespace zarvo::renderer
