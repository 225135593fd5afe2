/*
 * Judges the content root by its own type, its entries by name alone, and content/assets and the
 * locale folders by inspecting and then walking them. Those last two share the same two calls and
 * differ in what absence means: no assets folder is an empty list, while no locale folder is a
 * failure. File system errors are wrapped with the path they concern.
 */
#include "src/site/discovery/content_root.h"

#include "src/site/discovery/content_walk.h"

namespace zarvo::site {
namespace {

constexpr std::string_view assets_name = "assets";

errors::SiteError root_io_error(const std::filesystem::path &path, std::error_code error) {
  return errors::Io{path, diagnostics::SystemError(error)};
}

} // namespace

std::expected<void, errors::SiteError>
check_content_root(const std::filesystem::path &content_root) {
  auto type = files::file_type_no_follow(content_root);
  if (!type) {
    // Only absence becomes MissingContent; any other status error keeps its system code as Io.
    if (type.error() == std::errc::no_such_file_or_directory) {
      return std::unexpected(errors::MissingContent{content_root});
    }
    return std::unexpected(root_io_error(content_root, type.error()));
  }
  // Tested before the directory check, which would otherwise report a link as missing content.
  if (*type == files::FileType::symlink) {
    return std::unexpected(errors::ContentSymlink{content_root});
  }
  if (*type != files::FileType::directory) {
    return std::unexpected(errors::MissingContent{content_root});
  }
  return {};
}

std::expected<void, errors::SiteError>
check_content_root_entries(const std::filesystem::path &content_root,
                           const std::vector<LocaleFolder> &locales) {
  auto entries = files::list_directory(content_root);
  if (!entries) {
    return std::unexpected(root_io_error(content_root, entries.error()));
  }
  for (const files::DirectoryEntry &entry : *entries) {
    if (entry.name != assets_name && find_locale_folder(locales, entry.name) == nullptr) {
      return std::unexpected(errors::UnexpectedContentRoot{content_root / entry.name});
    }
  }
  return {};
}

std::expected<ContentAssets, errors::SiteError>
load_content_assets(const std::filesystem::path &content_root) {
  // The path is filled in even when the folder does not exist.
  ContentAssets assets{content_root / assets_name, {}};
  auto exists = inspect_path_no_follow(assets.path);
  if (!exists) {
    return std::unexpected(std::move(exists.error()));
  }
  if (*exists) {
    auto entries = walk_content_directory(assets.path);
    if (!entries) {
      return std::unexpected(std::move(entries.error()));
    }
    assets.entries = std::move(*entries);
  }
  return assets;
}

std::expected<std::vector<files::WalkEntry>, errors::SiteError>
walk_locale_folder(const LocaleFolder &locale) {
  auto exists = inspect_path_no_follow(locale.path);
  if (!exists) {
    return std::unexpected(std::move(exists.error()));
  }
  // Tested before the walk, which would report a missing folder as a general Walk failure without
  // naming the locale.
  if (!*exists) {
    return std::unexpected(errors::MissingLocaleContent{locale.locale, locale.path});
  }
  return walk_content_directory(locale.path);
}

} // namespace zarvo::site
