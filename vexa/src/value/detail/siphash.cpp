/*
 * Computes a keyed 64-bit hash over bytes that arrive in pieces of any size. Writing gathers bytes
 * into 8-byte words and mixes each full word into four state words; finishing mixes in the
 * leftover bytes and the length.
 */
#include "vexa/src/value/detail/siphash.h"

namespace vexa::detail {
namespace {

constexpr std::uint64_t rotl(std::uint64_t x, int b) {
  // The count must stay within 1 to 63, as a shift by 64 is undefined.
  return (x << b) | (x >> (64 - b));
}

void sip_round(std::uint64_t (&v)[4]) {
  v[0] += v[1];
  v[1] = rotl(v[1], 13);
  v[1] ^= v[0];
  v[0] = rotl(v[0], 32);
  v[2] += v[3];
  v[3] = rotl(v[3], 16);
  v[3] ^= v[2];
  v[0] += v[3];
  v[3] = rotl(v[3], 21);
  v[3] ^= v[0];
  v[2] += v[1];
  v[1] = rotl(v[1], 17);
  v[1] ^= v[2];
  v[2] = rotl(v[2], 32);
}

} // namespace

SipHasher::SipHasher(std::uint64_t k0, std::uint64_t k1, int c_rounds, int d_rounds)
    : v_{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
         k1 ^ 0x7465646279746573ULL},
      c_rounds_(c_rounds), d_rounds_(d_rounds) {}

void SipHasher::compress(std::uint64_t word) {
  v_[3] ^= word;
  for (int i = 0; i < c_rounds_; ++i)
    sip_round(v_);
  v_[0] ^= word;
}

void SipHasher::write(const void *data, std::size_t size) {
  const auto *bytes = static_cast<const std::uint8_t *>(data);
  length_ += size;
  for (std::size_t i = 0; i < size; ++i) {
    // The first byte lands in the lowest bits, whatever the machine's byte order.
    tail_ |= static_cast<std::uint64_t>(bytes[i]) << (8 * tail_size_);
    if (++tail_size_ == 8) {
      compress(tail_);
      tail_ = 0;
      tail_size_ = 0;
    }
  }
}

std::uint64_t SipHasher::finish() const {
  // Works on a copy, so more bytes may be written afterwards.
  SipHasher state = *this;
  // At most 7 bytes are left over, so the top byte is free for the length modulo 256. After 15
  // bytes, one word is already mixed in, 7 bytes remain and the top byte is 0x0F.
  const std::uint64_t last = (static_cast<std::uint64_t>(length_ & 0xFF) << 56) | tail_;
  state.compress(last);
  state.v_[2] ^= 0xFF;
  for (int i = 0; i < d_rounds_; ++i)
    sip_round(state.v_);
  return state.v_[0] ^ state.v_[1] ^ state.v_[2] ^ state.v_[3];
}

} // namespace vexa::detail
