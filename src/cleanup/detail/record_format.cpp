#include "src/cleanup/detail/record_format.h"

#include <fcntl.h>
#include <unistd.h>

namespace zarvo::cleanup::detail {

void remove_record_folders_if_empty(int root, int state) noexcept {
  ::unlinkat(state, records_folder_name, AT_REMOVEDIR);
  // Fails unless ".zarvo" is empty now, with or without its "builds".
  ::unlinkat(root, state_folder_name, AT_REMOVEDIR);
}

} // namespace zarvo::cleanup::detail
