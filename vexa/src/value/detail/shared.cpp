#include "vexa/src/value/detail/shared.h"

#include <cstring>
#include <new>

namespace vexa::detail {

SharedString *make_shared_string(std::string_view text) {
  void *memory = ::operator new(sizeof(SharedString) + text.size());
  auto *block = new (memory) SharedString{};
  block->size = text.size();
  if (!text.empty())
    std::memcpy(reinterpret_cast<char *>(block + 1), text.data(), text.size());
  return block;
}

void release_shared_string(SharedString *block) {
  if (release(block)) {
    block->~SharedString();
    ::operator delete(block);
  }
}

} // namespace vexa::detail
