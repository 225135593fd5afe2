// SHA-256 through OpenSSL's EVP interface, for cache keys, cache entry
// checks and resource names.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zarvo::renderer::detail {

using Digest = std::array<std::uint8_t, 32>;

// A digest fed in pieces.
class Sha256 {
public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256 &) = delete;
  Sha256 &operator=(const Sha256 &) = delete;

  void update(std::string_view bytes);
  Digest finish();

private:
  struct Context;
  std::unique_ptr<Context> context_;
};

Digest sha256(std::string_view bytes);

// 64 lower-case hexadecimal digits, two per byte, high nibble first.
std::string hex_digest(const Digest &digest);

} // namespace zarvo::renderer::detail
