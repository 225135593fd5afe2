// Where a page's declared content file lies: its path, written relative to
// the .page file, resolved textually and kept inside the page's locale
// folder.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace zarvo::site::page_content {

// The locale folder joined with the page's folder below it and then with
// the components of `declared`: "." is dropped, ".." removes the last
// component, other names are appended as they are (backslashes included).
// Symbolic links are not looked at; whether the file exists is the
// caller's next question. Failures:
//   page is outside content root          (the page is not below the folder)
//   content file <declared> must be relative to its page file
//   content file <declared> escapes the content directory
std::expected<std::filesystem::path, std::string>
resolve_content_file_path(const std::filesystem::path &locale_folder,
                          const std::filesystem::path &page_file, std::string_view declared);

} // namespace zarvo::site::page_content
