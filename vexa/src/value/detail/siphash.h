// SipHash-1-3, the keyed hash of map keys.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vexa::detail {

/// Streaming SipHash with configurable rounds; maps use 1 compression and 3
/// finalisation rounds.
class SipHasher {
public:
  SipHasher(std::uint64_t k0, std::uint64_t k1, int c_rounds = 1, int d_rounds = 3);
  void write(const void *data, std::size_t size);
  void write_byte(std::uint8_t byte) { write(&byte, 1); }
  std::uint64_t finish() const;

private:
  void compress(std::uint64_t word);
  std::uint64_t v_[4];
  std::uint64_t tail_ = 0; // bytes not yet forming a whole word, little-endian
  std::size_t tail_size_ = 0;
  std::size_t length_ = 0;
  int c_rounds_;
  int d_rounds_;
};

} // namespace vexa::detail
