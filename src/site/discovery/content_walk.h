// The checked walk of a content folder (a locale's folder or content/assets)
// that every later step of content loading relies on: no entry is a link,
// every entry's path below the folder is made of UTF-8 names without
// backslashes, and no two entries differ only by Unicode normalisation.
#pragma once

#include "src/errors/site_error.h"
#include "src/files/walk.h"

#include <expected>
#include <filesystem>
#include <vector>

namespace zarvo::site {

// Whether `path` is a directory (true) or nothing exists there (false),
// read without following a link. A link gives ContentSymlink, any other
// object ContentNotDirectory, an unreadable status Io.
std::expected<bool, errors::SiteError> inspect_path_no_follow(const std::filesystem::path &path);

// Every entry below `root`, the root first, in walk order (walk.h). The
// whole walk runs first: its failure is Walk, before any entry is checked.
// Then, entry by entry: a link is ContentSymlink; a path outside the root
// OutsideContent; a relative path that is not UTF-8 without backslashes
// NonUtf8Path. Last, two relative paths equal under NFC give
// NormalizationCollision with the earlier path first.
std::expected<std::vector<files::WalkEntry>, errors::SiteError>
walk_content_directory(const std::filesystem::path &root);

// `path` below `root` (the empty path for the root itself), compared
// component by component; OutsideContent when it does not lie below.
std::expected<std::filesystem::path, errors::SiteError>
relative_to_content_root(const std::filesystem::path &root, const std::filesystem::path &path);

} // namespace zarvo::site
