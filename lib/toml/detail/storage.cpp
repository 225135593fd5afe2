/*
 * Hands out arena bytes by advancing a pointer, and starts a new block of at least 16 KiB when too
 * few are left.
 */
#include "lib/toml/detail/storage.h"

#include <algorithm>

namespace toml::detail {

char *Arena::allocate(std::size_t size) {
  if (size > left_) {
    std::size_t block = std::max<std::size_t>(size, 16 * 1024);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(block));
    next_ = blocks_.back().get();
    left_ = block;
  }
  char *result = next_;
  next_ += size;
  left_ -= size;
  return result;
}

} // namespace toml::detail
