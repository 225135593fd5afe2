/*
 * Decides whether an output must be rendered again by comparing its modification time with the
 * source time, without touching the disk in a full build.
 */
#include "src/site/render/stale_output.h"

#include <sys/stat.h>

namespace zarvo::site::render {

std::expected<bool, errors::SiteError> is_output_stale(const content::FileTime &source_time,
                                                       const output::OutputPath &path,
                                                       const std::filesystem::path &output_dir,
                                                       bool quick) {
  if (!quick) {
    return true;
  }
  const std::filesystem::path file = path.below(output_dir);
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) {
    return true;
  }
  const content::FileTime modified{static_cast<std::int64_t>(status.st_mtim.tv_sec),
                                   static_cast<std::uint32_t>(status.st_mtim.tv_nsec)};
  // Nanoseconds are checked before the comparison, so a value outside 0 to 999999999 is reported
  // instead of giving a wrong order.
  if (status.st_mtim.tv_nsec < 0 || status.st_mtim.tv_nsec >= 1000000000) {
    return std::unexpected(errors::SiteError(errors::Io{
        file, diagnostics::SystemError(std::make_error_code(std::errc::value_too_large))}));
  }
  // Equal times are stale: with a source at 100 s 5 ns, an output at 100 s 5 ns gives true and one
  // at 100 s 6 ns gives false.
  return !(modified > source_time);
}

} // namespace zarvo::site::render
