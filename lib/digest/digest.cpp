#include "lib/digest/digest.h"

#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace digest {
namespace {

// The entry points we call, typed from OpenSSL's own declarations.
struct Crypto {
  decltype(&EVP_MD_CTX_new) md_ctx_new;
  decltype(&EVP_MD_CTX_free) md_ctx_free;
  decltype(&EVP_DigestInit_ex) digest_init;
  decltype(&EVP_DigestUpdate) digest_update;
  decltype(&EVP_DigestFinal_ex) digest_final;
  decltype(&EVP_sha256) sha256;
  decltype(&EVP_sha384) sha384;
  decltype(&EVP_sha512) sha512;
};

// The message and status the dynamic loader would have given at start-up,
// had the library been linked.
[[noreturn]] void fail_to_load(const char *reason) {
  std::fprintf(stderr, "zarvo: error while loading shared libraries: %s\n", reason);
  std::fflush(stderr);
  _exit(127);
}

template <typename Function> void bind(void *library, const char *name, Function &slot) {
  void *symbol = dlsym(library, name);
  if (symbol == nullptr) {
    fail_to_load(dlerror());
  }
  slot = reinterpret_cast<Function>(symbol);
}

static_assert(OPENSSL_VERSION_MAJOR == 3, "the name below is OpenSSL 3's");
constexpr const char *library_name = "libcrypto.so.3";

Crypto open_crypto() {
  // The library stays open for the life of the process.
  void *library = dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    fail_to_load(dlerror());
  }
  Crypto crypto{};
  bind(library, "EVP_MD_CTX_new", crypto.md_ctx_new);
  bind(library, "EVP_MD_CTX_free", crypto.md_ctx_free);
  bind(library, "EVP_DigestInit_ex", crypto.digest_init);
  bind(library, "EVP_DigestUpdate", crypto.digest_update);
  bind(library, "EVP_DigestFinal_ex", crypto.digest_final);
  bind(library, "EVP_sha256", crypto.sha256);
  bind(library, "EVP_sha384", crypto.sha384);
  bind(library, "EVP_sha512", crypto.sha512);
  return crypto;
}

const Crypto &crypto() {
  static const Crypto loaded = open_crypto();
  return loaded;
}

// OpenSSL fails on bytes in memory only when memory runs out.
void require(bool ok) {
  if (!ok) {
    std::abort();
  }
}

const EVP_MD *method_of(Algorithm algorithm) {
  switch (algorithm) {
  case Algorithm::sha256:
    return crypto().sha256();
  case Algorithm::sha384:
    return crypto().sha384();
  case Algorithm::sha512:
    break;
  }
  return crypto().sha512();
}

} // namespace

Digest::Digest(const std::uint8_t *bytes, std::size_t size) : size_(size) {
  require(size <= bytes_.size());
  std::memcpy(bytes_.data(), bytes, size);
}

std::string Digest::hex() const {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * size_);
  for (const std::uint8_t byte : bytes()) {
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
  }
  return out;
}

struct Hasher::Context {
  EVP_MD_CTX *md = crypto().md_ctx_new();
  ~Context() { crypto().md_ctx_free(md); }
};

Hasher::Hasher(Algorithm algorithm) : context_(std::make_unique<Context>()) {
  require(context_->md != nullptr);
  require(crypto().digest_init(context_->md, method_of(algorithm), nullptr) == 1);
}

Hasher::~Hasher() = default;

void Hasher::update(std::string_view bytes) {
  require(crypto().digest_update(context_->md, bytes.data(), bytes.size()) == 1);
}

Digest Hasher::finish() {
  std::array<std::uint8_t, EVP_MAX_MD_SIZE> bytes{};
  unsigned int size = 0;
  require(crypto().digest_final(context_->md, bytes.data(), &size) == 1);
  return Digest(bytes.data(), size);
}

Digest digest_of(Algorithm algorithm, std::string_view bytes) {
  Hasher hasher(algorithm);
  hasher.update(bytes);
  return hasher.finish();
}

} // namespace digest
