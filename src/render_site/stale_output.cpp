#include "src/render_site/stale_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvo::render_site {

StaleOutputCheck::StaleOutputCheck(const std::filesystem::path &output_dir, bool quick)
    : output_dir_(output_dir) {
  if (quick) {
    fd_ = ::open(output_dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
}

StaleOutputCheck::~StaleOutputCheck() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

std::expected<bool, errors::SiteError>
StaleOutputCheck::is_stale(const files::FileTime &source_time,
                           const output::OutputPath &path) const {
  // Without quick the folder is not held. Nothing below a folder that would
  // not open can be read: before the first build there is no output folder,
  // and everything is stale.
  struct stat status {};
  if (fd_ < 0 || ::fstatat(fd_, path.portable_text().c_str(), &status, 0) != 0) {
    return true;
  }
  const files::FileTime modified{static_cast<std::int64_t>(status.st_mtim.tv_sec),
                                 static_cast<std::uint32_t>(status.st_mtim.tv_nsec)};
  if (status.st_mtim.tv_nsec < 0 || status.st_mtim.tv_nsec >= 1000000000) {
    return std::unexpected(errors::SiteError(
        errors::Io{path.below(output_dir_),
                   diagnostics::SystemError(std::make_error_code(std::errc::value_too_large))}));
  }
  return !(modified > source_time);
}

} // namespace zarvo::render_site
