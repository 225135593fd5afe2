// Writing one file without following a link at its final component.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace zarvo::output::detail {

// Creates or truncates `path` (refusing a link there) and writes `bytes`.
std::error_code write_file_no_follow(const std::filesystem::path &path, std::string_view bytes);

// Copies `source` to `target` (created or truncated, refusing a link),
// cloning where the file system can, and gives it the source's permission
// bits.
std::error_code copy_file_no_follow(const std::filesystem::path &source,
                                    const std::filesystem::path &target);

} // namespace zarvo::output::detail
