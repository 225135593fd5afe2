// Reading a source file whole as UTF-8 text.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace zarvo::site {

// The file's bytes, which must be well-formed UTF-8. Fails with the system
// error of opening or reading it, or with EILSEQ ("Invalid or incomplete
// multibyte or wide character") when the text is not UTF-8.
std::expected<std::string, std::error_code> read_utf8_file(const std::filesystem::path &path);

} // namespace zarvo::site
