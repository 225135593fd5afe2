// The content root: its own check, the check of its entries, content/assets
// and the folders of the configured locales.
#pragma once

#include "src/errors/site_error.h"
#include "src/files/walk.h"
#include "src/site/locales/locale_folders.h"

#include <expected>
#include <filesystem>
#include <vector>

namespace zarvo::site {

// The check before content loading: the content root, read without
// following a link, must be a directory. Missing, or neither a directory
// nor a link: MissingContent; a link: ContentSymlink; unreadable: Io.
std::expected<void, errors::SiteError>
check_content_root(const std::filesystem::path &content_root);

// Lists the content root one level (Io on failure) and checks its entries in
// byte order of their names: each must be "assets" or the tag of a
// configured locale, exactly; the first other one, hidden names included,
// gives UnexpectedContentRoot. The kind of an entry is not looked at here.
std::expected<void, errors::SiteError>
check_content_root_entries(const std::filesystem::path &content_root,
                           const std::vector<LocaleFolder> &locales);

// content/assets and its walked entries (the folder first); no entries when
// it does not exist.
struct ContentAssets {
  std::filesystem::path path;
  std::vector<files::WalkEntry> entries;
};

// A link gives ContentSymlink, another non-directory ContentNotDirectory;
// the walk's failures are those of walk_content_directory.
std::expected<ContentAssets, errors::SiteError>
load_content_assets(const std::filesystem::path &content_root);

// The walked entries of one locale's folder (the folder first). A missing
// folder gives MissingLocaleContent; otherwise as load_content_assets.
std::expected<std::vector<files::WalkEntry>, errors::SiteError>
walk_locale_folder(const LocaleFolder &locale);

} // namespace zarvo::site
