/*
 * Compares file names by their bytes and by their Unicode form. A path text is split into
 * components, each is checked as UTF-8 and brought to NFC, and the joined key goes into a map
 * holding the position of the first path that had it. Nothing here touches the disk, and a path
 * without a key drops out of the comparison instead of being reported.
 */
#include "src/files/source_names.h"

#include "lib/utf8/utf8.h"
#include "src/files/path_components.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unordered_map>

namespace zarvo::files {
namespace {

// Appends `name` (valid UTF-8) in NFC; false when ICU cannot serve.
bool append_nfc(std::string &out, std::string_view name) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) {
    return false;
  }
  const icu::StringPiece piece(name.data(), static_cast<int32_t>(name.size()));
  if (nfc->isNormalizedUTF8(piece, status) && U_SUCCESS(status)) {
    out += name;
    return true;
  }
  // ICU calls return at once when handed a failure status, so an error left by the check above
  // would stop this step too.
  status = U_ZERO_ERROR;
  icu::StringByteSink<std::string> sink(&out);
  nfc->normalizeUTF8(0, piece, sink, nullptr, status);
  return U_SUCCESS(status);
}

} // namespace

std::optional<std::string_view> file_extension(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  // The last dot of ".." is at 1, so `dot == 0` does not catch it. "x." passes and gives an empty
  // extension, not nothing.
  if (dot == std::string_view::npos || dot == 0 || file_name == "..") {
    return std::nullopt;
  }
  return file_name.substr(dot + 1);
}

bool is_utf8_path_without_backslashes(std::string_view path) {
  // Components are cut at "/", which is ASCII, so checking the whole text
  // checks every component.
  return path.find('\\') == std::string_view::npos && utf8::is_valid(path);
}

std::optional<std::string> normalized_path_key(std::string_view path) {
  std::string key;
  for (const files::PathComponent &component : files::split_components(path)) {
    if (component.kind != files::PathComponent::Kind::Normal || !utf8::is_valid(component.name)) {
      return std::nullopt;
    }
    if (!key.empty()) {
      key += '/';
    }
    if (!append_nfc(key, component.name)) {
      return std::nullopt;
    }
  }
  return key;
}

std::optional<std::size_t> NormalizationCollisionCheck::add(std::string_view relative,
                                                            std::size_t position) {
  std::optional<std::string> key = normalized_path_key(relative);
  if (!key) {
    return std::nullopt;
  }
  // An existing entry keeps its position, so a third spelling is also matched with the first.
  const auto [found, inserted] = first_by_key_.try_emplace(std::move(*key), position);
  if (inserted) {
    return std::nullopt;
  }
  return found->second;
}

std::optional<SourcePathPair> detect_normalization_collisions(std::vector<SourcePathPair> pairs) {
  NormalizationCollisionCheck check(pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (const std::optional<std::size_t> earlier = check.add(pairs[i].first.native(), i)) {
      // `earlier` is always below `i`, so the two moves take from different pairs.
      return SourcePathPair{std::move(pairs[*earlier].second), std::move(pairs[i].second)};
    }
  }
  return std::nullopt;
}

} // namespace zarvo::files
