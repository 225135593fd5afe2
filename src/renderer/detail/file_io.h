// Whole-file reads and writes with the system's error, for the renderer
// cache and the workspace: callers tell "not found" from other failures.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace zarvo::renderer::detail {

std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path &path);

// Creates or truncates `path` and writes all of `bytes`.
std::error_code write_whole_file(const std::filesystem::path &path, std::string_view bytes);

// The system's one-line description of `error`.
std::string error_text(const std::error_code &error);

// The description of the current errno.
std::error_code last_error();

} // namespace zarvo::renderer::detail
