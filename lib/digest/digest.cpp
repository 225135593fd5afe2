/*
 * Computes SHA-2 digests by driving an OpenSSL context through init, update and final. The results
 * of these calls go through require, which ends the process on failure, so callers have no error
 * to handle. digest_of runs the whole sequence for bytes held in one piece.
 */
#include "lib/digest/digest.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>

namespace digest {
namespace {

// OpenSSL fails on bytes in memory only when memory runs out.
void require(bool ok) {
  if (!ok) {
    std::abort();
  }
}

const EVP_MD *method_of(Algorithm algorithm) {
  switch (algorithm) {
  case Algorithm::sha256:
    return EVP_sha256();
  case Algorithm::sha384:
    return EVP_sha384();
  case Algorithm::sha512:
    break;
  }
  return EVP_sha512();
}

} // namespace

Digest::Digest(const std::uint8_t *bytes, std::size_t size) : size_(size) {
  // Checked before the copy, which would otherwise write past the 64-byte array.
  require(size <= bytes_.size());
  std::memcpy(bytes_.data(), bytes, size);
}

std::string Digest::hex() const {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * size_);
  for (const std::uint8_t byte : bytes()) {
    // The byte 0xBA gives 'b' from its high four bits, then 'a' from its low four.
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
  }
  return out;
}

struct Hasher::Context {
  EVP_MD_CTX *md = EVP_MD_CTX_new();
  ~Context() { EVP_MD_CTX_free(md); }
};

Hasher::Hasher(Algorithm algorithm) : context_(std::make_unique<Context>()) {
  require(context_->md != nullptr);
  require(EVP_DigestInit_ex(context_->md, method_of(algorithm), nullptr) == 1);
}

// Defined here because destroying the unique_ptr needs the complete Context type, which the header
// only declares.
Hasher::~Hasher() = default;

void Hasher::update(std::string_view bytes) {
  require(EVP_DigestUpdate(context_->md, bytes.data(), bytes.size()) == 1);
}

Digest Hasher::finish() {
  std::array<std::uint8_t, EVP_MAX_MD_SIZE> bytes{};
  // OpenSSL sets this to the algorithm's digest length, for example 48 for SHA-384.
  unsigned int size = 0;
  require(EVP_DigestFinal_ex(context_->md, bytes.data(), &size) == 1);
  return Digest(bytes.data(), size);
}

Digest digest_of(Algorithm algorithm, std::string_view bytes) {
  Hasher hasher(algorithm);
  hasher.update(bytes);
  return hasher.finish();
}

} // namespace digest
