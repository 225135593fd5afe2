// A cursor over the bundle's bytes: LEB128 lengths and length-prefixed text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace textmate::detail {

// The cursor never passes the end of the bytes, and text comes back as views into them. A failed
// read can leave the cursor moved, as when a length is read but its text is short.
class ByteReader {
public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

  bool at_end() const { return pos_ == bytes_.size(); }
  std::size_t position() const { return pos_; }

  std::optional<std::uint8_t> byte() {
    if (pos_ >= bytes_.size())
      return std::nullopt;
    return static_cast<std::uint8_t>(bytes_[pos_++]);
  }

  // Each byte adds seven bits, lowest first: 0xAC 0x02 gives 44 + (2 << 7) = 300. A number still
  // unfinished after ten bytes is refused.
  std::optional<std::uint64_t> varint() {
    std::uint64_t result = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      auto b = byte();
      if (!b)
        return std::nullopt;
      result |= std::uint64_t{*b & 0x7fu} << shift;
      if ((*b & 0x80u) == 0)
        return result;
    }
    return std::nullopt;
  }

  // `n` raw bytes, or nothing when fewer remain.
  std::optional<std::string_view> take(std::uint64_t n) {
    // Comparing with the bytes left avoids adding a huge n to pos_, which could wrap.
    if (n > bytes_.size() - pos_)
      return std::nullopt;
    auto out = bytes_.substr(pos_, n);
    pos_ += n;
    return out;
  }

  std::optional<std::string_view> string() {
    auto n = varint();
    if (!n)
      return std::nullopt;
    return take(*n);
  }

private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

} // namespace textmate::detail
