/*
 * Finds a mount inside a folder by comparing the folder's resolved path with the mount points in
 * the kernel's table. Each line is cut at its spaces first and its mount point decoded after, so
 * that an escaped space cannot split the field. A folder that cannot be resolved gives the same
 * empty result as one without mounts.
 */
#include "src/cleanup/mounts.h"

#include "src/files/input_file.h"

#include <fcntl.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <string_view>

namespace zarvo::cleanup {
namespace {

// A path as the table writes it: space, tab, newline and backslash as a
// backslash and three octal digits.
std::string unescaped(std::string_view text) {
  std::string path;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\\' && at + 3 < text.size()) {
      const std::string_view digits = text.substr(at + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string_view::npos) {
        // For \040 this gives 0 * 64 + 4 * 8 + 0 = 32, a space.
        path +=
            static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        at += 3;
        continue;
      }
    }
    path += text[at];
  }
  return path;
}

// The fifth field of a line of the table: the mount point.
std::string_view mount_point_of(std::string_view line) {
  std::size_t at = 0;
  for (int field = 0; field < 4; ++field) {
    at = line.find(' ', at);
    if (at == std::string_view::npos) {
      return {};
    }
    ++at;
  }
  // Without a further space the length is huge, and substr stops at the line's end.
  return line.substr(at, line.find(' ', at) - at);
}

} // namespace

std::optional<std::filesystem::path> first_mount_below(const std::filesystem::path &folder) {
  const std::unique_ptr<char, decltype(&::free)> real(::realpath(folder.c_str(), nullptr), ::free);
  if (!real) {
    return std::nullopt;
  }
  std::string prefix = real.get();
  // The slash keeps /a/public from matching /a/public2; only the root's path has one already.
  if (!prefix.ends_with('/')) {
    prefix += '/';
  }
  auto table = files::InputFile::open_at(AT_FDCWD, "/proc/self/mountinfo", 0);
  if (!table) {
    return std::nullopt;
  }
  const auto text = table->read_rest();
  if (!text) {
    return std::nullopt;
  }
  std::optional<std::string> first;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string point = unescaped(mount_point_of(rest.substr(0, end)));
    rest.remove_prefix(std::min(end + 1, rest.size()));
    // A mount on the folder itself lacks the final slash, so it does not match.
    if (point.size() > prefix.size() && point.starts_with(prefix)) {
      std::string below = point.substr(prefix.size());
      if (!first || below < *first) {
        first = std::move(below);
      }
    }
  }
  if (!first) {
    return std::nullopt;
  }
  return folder / *first;
}

} // namespace zarvo::cleanup
