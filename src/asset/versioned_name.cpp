/*
 * Converts between a versioned asset ID and its base by changing only the file name; the folders
 * are carried over as written. Both directions split the name first, so the marker is sought and
 * placed in the stem, ahead of the last extension. Parsing returns no value for a name that is not
 * versioned, while forming an ID treats a result that is not a logical path as a broken invariant.
 */
#include "src/asset/versioned_name.h"

#include "src/diagnostics/invariant.h"

#include <charconv>

namespace zarvo::asset {
namespace {

std::optional<std::uint64_t> version_number(std::string_view text) {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
  }
  // std::from_chars accepts no plus sign, hence the removal above. Requiring a digit here turns
  // away a second sign, as in "++2".
  if (text.empty() || text.front() < '0' || text.front() > '9') {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first non-digit, so "2x" fails on the end pointer, while 2^64 fails on
  // the range error.
  if (error != std::errc() || end != text.data() + text.size() || value == 0) {
    return std::nullopt;
  }
  return value;
}

// The ID with its file name replaced.
std::optional<files::LogicalPath> with_file_name(const files::LogicalPath &id,
                                                 const std::string &name) {
  const std::string &text = id.path().native();
  const std::size_t slash = text.rfind('/');
  const std::string prefix = slash == std::string::npos ? "" : text.substr(0, slash + 1);
  return files::make_logical_path(prefix + name);
}

std::string join_name(std::string_view stem, std::optional<std::string_view> extension) {
  std::string name(stem);
  if (extension) {
    name += '.';
    name += *extension;
  }
  return name;
}

} // namespace

StemAndExtension split_file_name(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    return {file_name, std::nullopt};
  }
  return {file_name.substr(0, dot), file_name.substr(dot + 1)};
}

std::string_view file_name_of(const files::LogicalPath &id) {
  const std::string_view text = id.path().native();
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is the file name.
  return text.substr(text.rfind('/') + 1);
}

std::optional<VersionedName> parse_versioned_name(const files::LogicalPath &id) {
  const StemAndExtension parts = split_file_name(file_name_of(id));
  // The last marker counts: "a.v1.v2.css" has the stem "a.v1.v2", which gives version 2 of
  // "a.v1.css".
  const std::size_t marker = parts.stem.rfind(".v");
  if (marker == std::string_view::npos || marker == 0) {
    return std::nullopt;
  }
  const std::optional<std::uint64_t> version = version_number(parts.stem.substr(marker + 2));
  if (!version) {
    return std::nullopt;
  }
  auto base = with_file_name(id, join_name(parts.stem.substr(0, marker), parts.extension));
  if (!base) {
    return std::nullopt;
  }
  return VersionedName{std::move(*base), *version};
}

files::LogicalPath versioned_id(const files::LogicalPath &id, std::uint64_t version) {
  const StemAndExtension parts = split_file_name(file_name_of(id));
  auto versioned = with_file_name(
      id, join_name(std::string(parts.stem) + ".v" + std::to_string(version), parts.extension));
  if (!versioned) {
    diagnostics::invariant_broken("versioned asset IDs stay logical");
  }
  return std::move(*versioned);
}

} // namespace zarvo::asset
