// Versioned asset names: a file whose stem ends in ".v" and a version
// number (css/app.v12.css) is version 12 of the ID css/app.css. References
// to the unversioned ID reach the newest version.
#pragma once

#include "src/files/logical_path.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::asset {

// A file name split at its last ".": a name without "." or whose only "."
// is its first character has no extension, and its stem is the whole name.
struct StemAndExtension {
  std::string_view stem;
  std::optional<std::string_view> extension;
};
StemAndExtension split_file_name(std::string_view file_name);

// The last component of a logical path's text as written.
std::string_view file_name_of(const files::LogicalPath &id);

struct VersionedName {
  files::LogicalPath base; // the ID with the ".v<N>" taken out of its file name
  std::uint64_t version;   // at least 1
};

// The version of `id` when its stem's last ".v" is followed by an optional
// "+" and decimal digits (leading zeros allowed) of a value from 1 to
// 2^64 - 1. A name whose base before ".v" would be empty is not versioned.
std::optional<VersionedName> parse_versioned_name(const files::LogicalPath &id);

// The ID of version `version` of `id`: its file name's stem followed by
// ".v<version>" and the extension (css/app.css, 12: css/app.v12.css).
files::LogicalPath versioned_id(const files::LogicalPath &id, std::uint64_t version);

} // namespace zarvo::asset
