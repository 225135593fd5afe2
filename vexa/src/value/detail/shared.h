// Reference-counted payload blocks behind Values and MapKeys. Counts are
// atomic so values may move between threads; payloads never change once shared.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace vexa::value::detail {

struct Shared {
  std::atomic<std::uint32_t> refs{1};
};

inline void retain(Shared *block) {
  // A count that would wrap would free a payload still in use: stop instead.
  if (block->refs.fetch_add(1, std::memory_order_relaxed) >= UINT32_MAX - 1)
    std::abort();
}

/// Drops one reference; true when it was the last and the block must go.
inline bool release(Shared *block) {
  return block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

inline bool is_unique(const Shared *block) {
  return block->refs.load(std::memory_order_acquire) == 1;
}

/// Immutable text of `size` bytes: right after the header, or, when
/// `external`, in a buffer that an ExternalString views.
struct SharedString : Shared {
  bool external = false;
  std::size_t size = 0;
  const char *data() const;
  std::string_view text() const { return {data(), size}; }
};

/// Text that the program already holds: `owner` keeps `bytes` alive and
/// unchanged for as long as the block lives.
struct ExternalString : SharedString {
  const char *bytes = nullptr;
  std::shared_ptr<const void> owner;
};

inline const char *SharedString::data() const {
  return external ? static_cast<const ExternalString *>(this)->bytes
                  : reinterpret_cast<const char *>(this + 1);
}

SharedString *make_shared_string(std::string_view text);
/// A block viewing `text`, which `owner` keeps alive.
SharedString *make_external_string(std::string_view text, std::shared_ptr<const void> owner);
void release_shared_string(SharedString *block);

} // namespace vexa::value::detail
