// The once-per-process clean-up of the renderer cache folder: temporary
// files of interrupted writes, and halves of entries whose partner file is
// gone. It reads no file content; a damaged entry is found when read.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace zarvo::renderer {

// Deletes every regular file whose name contains ".tmp-", every "<k>.bin"
// where no "<k>.sha256" exists (links followed) and the reverse; leaves
// other entries alone. A missing folder is nothing to clean. Fails with "could not
// inspect renderer cache: ..." or "could not clean renderer cache: ...".
std::expected<void, std::string> sweep_renderer_cache(const std::filesystem::path &folder);

} // namespace zarvo::renderer
