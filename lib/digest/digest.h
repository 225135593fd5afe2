// SHA-2 digests through OpenSSL's EVP interface.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace digest {

enum class Algorithm { sha256, sha384, sha512 };

/// The bytes of one finished digest: 32, 48 or 64 of them.
class Digest {
public:
  Digest(const std::uint8_t *bytes, std::size_t size);

  std::span<const std::uint8_t> bytes() const { return {bytes_.data(), size_}; }
  /// Two lower-case hexadecimal digits per byte, high nibble first.
  std::string hex() const;

private:
  std::array<std::uint8_t, 64> bytes_{};
  std::size_t size_;
};

/// A digest fed in pieces. Fails only when memory runs out; the process
/// cannot go on then, so it ends there.
class Hasher {
public:
  explicit Hasher(Algorithm algorithm = Algorithm::sha256);
  ~Hasher();
  Hasher(const Hasher &) = delete;
  Hasher &operator=(const Hasher &) = delete;

  void update(std::string_view bytes);
  /// The digest of every byte given; the hasher is spent after it.
  Digest finish();

private:
  struct Context;
  std::unique_ptr<Context> context_;
};

Digest digest_of(Algorithm algorithm, std::string_view bytes);

inline Digest sha256(std::string_view bytes) {
  return digest_of(Algorithm::sha256, bytes);
}

} // namespace digest
