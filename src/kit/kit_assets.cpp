/*
 * Turns a kit's assets folder and its declared public assets into one inventory. The folder itself
 * is checked first, then its tree is walked into a set of relative paths, and last each
 * declaration is looked up in that set. Faults in the folder are therefore reported ahead of
 * faults in the declarations. The first fault ends the work and goes back to the caller as an
 * AssetError, without a partial inventory.
 */
#include "src/kit/kit_assets.h"

#include "src/site/files/source_names.h"
#include "src/site/files/walk.h"
#include "src/site/path_display.h"

#include <set>

namespace zarvo::kit {
namespace {

using errors::AssetError;

std::expected<void, AssetError> check_assets_dir(const Path &dir) {
  auto type = site::file_type_no_follow(dir);
  // A folder that does not exist is no I/O fault here. It falls through to the last test and gets
  // the same error as a path that is not a directory.
  if (!type && type.error() != std::errc::no_such_file_or_directory) {
    return std::unexpected(AssetError(AssetError::Io{dir, diagnostics::SystemError(type.error())}));
  }
  if (type && *type == site::FileType::symlink) {
    return std::unexpected(AssetError(AssetError::KitSymlink{dir}));
  }
  // After the first test an empty type can only mean a missing path, and checking it first keeps
  // *type from being read without a value.
  if (!type || *type != site::FileType::directory) {
    return std::unexpected(AssetError(AssetError::MissingKitDirectory{dir}));
  }
  return {};
}

bool is_sidecar(const Path &path) {
  const std::string name = path.filename().string();
  return site::file_extension(name) == "license";
}

// The relative paths of the files the kit may publish.
std::expected<std::set<Path>, AssetError> list_files(const Path &dir) {
  auto entries = site::walk_directory(dir);
  if (!entries) {
    return std::unexpected(AssetError(AssetError::KitWalk{dir, std::move(entries.error())}));
  }
  // Links are looked for in a pass of their own over the whole listing, so a link is reported even
  // when a file listed before it has a path that the second pass would refuse.
  for (const site::WalkEntry &entry : *entries) {
    if (entry.depth > 0 && entry.type == site::FileType::symlink) {
      return std::unexpected(AssetError(AssetError::KitSymlink{entry.path}));
    }
  }
  std::set<Path> files;
  for (const site::WalkEntry &entry : *entries) {
    if (entry.type != site::FileType::regular || is_sidecar(entry.path)) {
      continue;
    }
    std::optional<Path> relative = site::relative_path_below(dir, entry.path);
    if (!relative) {
      return std::unexpected(AssetError(AssetError::OutsideContent{entry.path, dir}));
    }
    // Only the part below the folder is tested, so the spelling of the folders above it does not
    // matter.
    if (!site::is_utf8_path_without_backslashes(*relative)) {
      return std::unexpected(AssetError(AssetError::NonUtf8Path{*relative}));
    }
    files.insert(std::move(*relative));
  }
  return files;
}

AssetError invalid_declaration(std::string message, const SelectedKit &kit, Span span) {
  return AssetError(errors::KitAssetDiagnostic{std::move(message), kit.manifest_source, span});
}

} // namespace

std::expected<KitAssetInventory, AssetError> list_kit_assets(const SelectedKit &kit) {
  if (auto checked = check_assets_dir(kit.paths.assets); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  auto files = list_files(kit.paths.assets);
  if (!files) {
    return std::unexpected(std::move(files.error()));
  }
  KitAssetInventory inventory{kit.paths.assets, kit.name, {}};
  for (const PublicPath &asset : kit.public_surface.assets) {
    const std::string &spelling = asset.path.spelling();
    if (!spelling.starts_with("assets/")) {
      return std::unexpected(
          invalid_declaration("public asset paths must begin with \"assets/\"", kit, asset.span));
    }
    // The prefix test above ensures that at least these 7 characters are there. For example,
    // assets/css/kit.css is looked up as css/kit.css, the form in which list_files stores its
    // paths.
    const Path below = spelling.substr(7);
    if (!files->contains(below)) {
      return std::unexpected(invalid_declaration("declared asset " + asset.path.path().string() +
                                                     " does not exist below the kit assets "
                                                     "directory",
                                                 kit, asset.span));
    }
    // emplace keeps the existing entry, so when two declarations lead to the same file the first
    // one's ID stays.
    inventory.public_assets.emplace(below, asset.path);
  }
  return inventory;
}

} // namespace zarvo::kit
