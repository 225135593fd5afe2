#include "src/output/detail/publish_ops.h"

#include "src/files/system_io.h"
#include "src/output/files.h"

#include <fcntl.h>
#include <stdio.h>

namespace zarvo::output::detail {

std::error_code PublishOps::rename(const std::filesystem::path &from,
                                   const std::filesystem::path &to) const {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return error;
}

std::error_code PublishOps::exchange(const std::filesystem::path &a,
                                     const std::filesystem::path &b) const {
#ifdef RENAME_EXCHANGE
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) {
    return {};
  }
  return files::last_error();
#else
  return std::make_error_code(std::errc::function_not_supported);
#endif
}

std::error_code PublishOps::remove(const HeldFolder &folder) const {
  return remove_output_tree(folder.parent, folder.name, folder.held);
}

} // namespace zarvo::output::detail
