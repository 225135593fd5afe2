/*
 * Creates and frees the two layouts of counted string block: text copied in behind the header, or
 * a view kept alive by its owner. Either starts with one reference, held by the caller.
 */
#include "vexa/src/value/detail/shared.h"

#include <cstring>
#include <new>

namespace vexa::value::detail {

SharedString *make_shared_string(std::string_view text) {
  void *memory = ::operator new(sizeof(SharedString) + text.size());
  auto *block = new (memory) SharedString{};
  block->size = text.size();
  if (!text.empty())
    std::memcpy(reinterpret_cast<char *>(block + 1), text.data(), text.size());
  return block;
}

SharedString *make_external_string(std::string_view text, std::shared_ptr<const void> owner) {
  auto *block = new ExternalString{};
  block->external = true;
  block->size = text.size();
  block->bytes = text.data();
  block->owner = std::move(owner);
  return block;
}

void release_shared_string(SharedString *block) {
  if (!release(block))
    return;
  // The destructor is not virtual, so the flag must choose the real type; otherwise the owner
  // would never be released. The other layout came from raw memory and is torn down in the same
  // two steps.
  if (block->external) {
    delete static_cast<ExternalString *>(block);
    return;
  }
  block->~SharedString();
  ::operator delete(block);
}

} // namespace vexa::value::detail
