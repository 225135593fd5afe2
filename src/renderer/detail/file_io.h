// Whole-file reads and writes with the system's error, for the renderer
// cache and the workspace: callers tell "not found" from other failures.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace zarvo::renderer::detail {

// The bytes of the regular file at `path`. Anything else fails at once, a
// FIFO included, with files::not_regular_file_error.
std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path &path);

// Creates or truncates `path`, never through a link there, and writes all
// of `bytes`.
std::error_code write_whole_file(const std::filesystem::path &path, std::string_view bytes);

// Creates or truncates `to` and copies into it the regular file `from`,
// with its permission bits. Anything else at `from` fails at once, as
// read_whole_file fails on it.
std::error_code copy_whole_file(const std::filesystem::path &from, const std::filesystem::path &to);

// The system's one-line description of `error`.
std::string error_text(const std::error_code &error);

} // namespace zarvo::renderer::detail
