/*
 * Computes SHA-256 digests, in pieces through an object or in one call, and writes them as
 * hexadecimal. An object takes its updates first and then a single finish, which ends its use. A
 * failed OpenSSL call ends the process, so callers have no error to handle.
 */
#include "src/renderer/detail/sha256.h"

#include <openssl/evp.h>

#include <cstdlib>

namespace zarvo::renderer::detail {

struct Sha256::Context {
  EVP_MD_CTX *md = EVP_MD_CTX_new();
  ~Context() { EVP_MD_CTX_free(md); }
};

// OpenSSL fails here only when memory runs out; a digest cannot go on then.
static void require(int ok) {
  if (ok != 1) {
    std::abort();
  }
}

Sha256::Sha256() : context_(std::make_unique<Context>()) {
  require(context_->md != nullptr ? 1 : 0);
  require(EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr));
}

// Defined here because unique_ptr can delete Context only where the type is complete.
Sha256::~Sha256() = default;

void Sha256::update(std::string_view bytes) {
  require(EVP_DigestUpdate(context_->md, bytes.data(), bytes.size()));
}

Digest Sha256::finish() {
  Digest digest{};
  unsigned int length = 0;
  require(EVP_DigestFinal_ex(context_->md, digest.data(), &length));
  return digest;
}

Digest sha256(std::string_view bytes) {
  Sha256 hash;
  hash.update(bytes);
  return hash.finish();
}

std::string hex_digest(const Digest &digest) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(64);
  for (const std::uint8_t byte : digest) {
    // Byte 0xAF gives "a", then "f".
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
  }
  return out;
}

} // namespace zarvo::renderer::detail
