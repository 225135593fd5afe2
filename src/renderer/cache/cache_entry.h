// Entries of the renderer cache: "<key>.bin" holds the checked output bytes
// and "<key>.sha256" the line "v1 <kind> <sha256 of the .bin>". Each file
// is written under a temporary name containing ".tmp-" and renamed into
// place, so an entry counts only once its check line is there.
#pragma once

#include "src/cleanup/build_record.h"

#include "src/config/renderer/profile.h"
#include "src/renderer/output.h"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace zarvo::renderer {

// A lookup's result. A damaged or partial entry is a miss; a stored output
// that fails its check again is a failure.
struct CacheHit {
  RendererOutput output;
};
struct CacheMiss {};
struct CacheFailed {
  std::string message;
};
using RendererCacheLookup = std::variant<CacheHit, CacheMiss, CacheFailed>;

RendererCacheLookup read_renderer_cache_entry(const std::filesystem::path &folder,
                                              std::string_view key,
                                              const config::RendererProfile &profile,
                                              config::RendererOutputForm form);

// Creates the folder when needed and publishes both files, ".bin" first.
// `record`, unless null, names each temporary before it is made.
std::expected<void, std::string> write_renderer_cache_entry(const std::filesystem::path &folder,
                                                            std::string_view key,
                                                            const config::RendererResult &result,
                                                            std::string_view bytes,
                                                            cleanup::BuildRecord *record);

// Writes `bytes` to a temporary file beside `target`, named in `record`
// first unless that is null, and renames it there; a failure removes the
// temporary file again.
std::expected<void, std::string> publish_renderer_cache_file(const std::filesystem::path &target,
                                                             std::string_view bytes,
                                                             cleanup::BuildRecord *record);

} // namespace zarvo::renderer
