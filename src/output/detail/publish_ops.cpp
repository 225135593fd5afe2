/*
 * Forwards each step of the swap to a system call or file helper, and passes the outcome back as
 * an error code, empty on success.
 */
#include "src/output/detail/publish_ops.h"

#include "src/files/system_io.h"
#include "src/output/files.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

namespace zarvo::output::detail {

std::error_code PublishOps::rename(const SiblingName &from, const SiblingName &to) const {
  return files::rename_no_replace(from.parent, from.name.c_str(), to.parent, to.name.c_str());
}

std::error_code PublishOps::exchange(const SiblingName &a, const SiblingName &b) const {
#ifdef RENAME_EXCHANGE
  // Both names must already exist: the kernel trades them atomically, so neither is ever absent in
  // between.
  if (::renameat2(a.parent, a.name.c_str(), b.parent, b.name.c_str(), RENAME_EXCHANGE) != 0) {
    return files::last_error();
  }
  return {};
#else
  return std::make_error_code(std::errc::function_not_supported);
#endif
}

std::error_code PublishOps::remove(const HeldFolder &folder) const {
  return remove_output_tree(folder.at.parent, folder.at.name, folder.held);
}

} // namespace zarvo::output::detail
