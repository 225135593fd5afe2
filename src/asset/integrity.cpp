/*
 * Turns each catalogued asset into an integrity text: the algorithm's name, a dash and the Base64
 * form of the digest. compute_asset_integrity walks the records, and file_integrity streams each
 * source file through a Digest of its own. The first file that fails ends the walk, and the values
 * gathered so far are dropped.
 */
#include "src/asset/integrity.h"

#include "src/asset/base64.h"
#include "src/diagnostics/system_error.h"
#include "src/files/input_file.h"
#include "src/files/system_io.h"

#include "lib/digest/digest.h"

#include <array>
#include <cerrno>
#include <unistd.h>

namespace zarvo::asset {
namespace {

using errors::AssetError;

digest::Algorithm digest_algorithm(config::IntegrityAlgorithm algorithm) {
  switch (algorithm) {
  case config::IntegrityAlgorithm::sha256:
    return digest::Algorithm::sha256;
  case config::IntegrityAlgorithm::sha384:
    return digest::Algorithm::sha384;
  case config::IntegrityAlgorithm::sha512:
    // Leaves the switch for the return below, so that every path returns a value.
    break;
  }
  return digest::Algorithm::sha512;
}

// A digest in progress, named as an integrity value when done.
class Digest {
public:
  explicit Digest(config::IntegrityAlgorithm algorithm)
      : algorithm_(algorithm), hasher_(digest_algorithm(algorithm)) {}
  void add(const void *bytes, std::size_t size) {
    hasher_.update(std::string_view(static_cast<const char *>(bytes), size));
  }
  std::string text() {
    // The enumerator's value is the index, so the table of names must keep the order of the enum.
    const auto name = config::integrity_algorithm_names[static_cast<std::size_t>(algorithm_)];
    return std::string(name) + "-" + base64_encode(hasher_.finish().bytes());
  }

private:
  config::IntegrityAlgorithm algorithm_;
  digest::Hasher hasher_;
};

// The digest of the file's bytes, read in blocks.
std::expected<std::string, std::error_code> file_integrity(config::IntegrityAlgorithm algorithm,
                                                           const std::filesystem::path &path) {
  const auto file = files::InputFile::open_regular(path);
  if (!file) {
    return std::unexpected(file.error());
  }
  Digest digest(algorithm);
  // Blocks of 65536 bytes keep memory use constant whatever the size of the file.
  std::array<char, 1 << 16> block{};
  ssize_t got = 0;
  // Zero means end of file. An interrupted read matches neither branch below and is simply tried
  // again.
  while ((got = ::read(file->fd(), block.data(), block.size())) != 0) {
    if (got < 0 && errno != EINTR) {
      return std::unexpected(files::last_error());
    }
    if (got > 0) {
      digest.add(block.data(), static_cast<std::size_t>(got));
    }
  }
  return digest.text();
}

} // namespace

std::expected<AssetIntegrityValues, AssetError>
compute_asset_integrity(const AssetCatalog &catalog,
                        std::optional<config::IntegrityAlgorithm> algorithm) {
  AssetIntegrityValues values;
  if (!algorithm) {
    return values;
  }
  for (const auto &[output, record] : catalog.records) {
    auto text = file_integrity(*algorithm, record.source_path);
    if (!text) {
      return std::unexpected(
          AssetError::Io{record.source_path, diagnostics::SystemError(text.error())});
    }
    // The records come in path order, so each new key belongs at the end and the hint spares a
    // search. A wrong hint would cost time, not correctness.
    values.emplace_hint(values.end(), output, std::move(*text));
  }
  return values;
}

} // namespace zarvo::asset
