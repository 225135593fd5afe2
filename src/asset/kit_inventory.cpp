/*
 * Lists the files of a kit's assets folder and matches the kit's public declarations against them.
 * The folder itself is checked first, then walked; the walk is reduced to a set of relative paths,
 * and each declaration must name a member of that set. The inventory keeps the full walk as well
 * as the matched declarations. Each step returns its error at once, so a caller sees only the
 * first problem.
 */
#include "src/asset/kit_inventory.h"

#include "src/diagnostics/system_error.h"
#include "src/files/relative_path.h"
#include "src/files/source_names.h"
#include "src/kit/load.h"

#include <set>

namespace zarvo::asset {
namespace {

namespace fs = std::filesystem;
using errors::AssetError;
using files::FileType;

// Looks at the path without following links, so a link to a good directory is still refused as a
// symlink. Anything else that is not a directory is reported like a missing one.
std::expected<void, AssetError> check_folder(const fs::path &assets_dir) {
  const auto type = files::file_type_no_follow(assets_dir);
  if (!type) {
    if (type.error() == std::errc::no_such_file_or_directory) {
      return std::unexpected(AssetError::MissingKitDirectory{assets_dir});
    }
    return std::unexpected(AssetError::Io{assets_dir, diagnostics::SystemError(type.error())});
  }
  if (*type == FileType::symlink) {
    return std::unexpected(AssetError::KitSymlink{assets_dir});
  }
  if (*type != FileType::directory) {
    return std::unexpected(AssetError::MissingKitDirectory{assets_dir});
  }
  return {};
}

// The paths below the folder of its files that are not licence sidecars.
std::expected<std::set<fs::path>, AssetError>
listed_files(const fs::path &assets_dir, const std::vector<files::WalkEntry> &entries) {
  // A pass of its own, so that a symlink anywhere in the tree is reported before any problem with
  // a file's path.
  for (const files::WalkEntry &entry : entries) {
    if (entry.type == FileType::symlink) {
      return std::unexpected(AssetError::KitSymlink{entry.path});
    }
  }
  std::set<fs::path> files;
  for (const files::WalkEntry &entry : entries) {
    // Sidecars are left out of the set, so a declaration that names one fails as if the file did
    // not exist.
    if (entry.type != FileType::regular || is_license_sidecar(entry.name())) {
      continue;
    }
    auto relative = asset_path_below(assets_dir, entry.path);
    if (!relative) {
      return std::unexpected(std::move(relative.error()));
    }
    if (!files::is_utf8_path_without_backslashes(relative->native())) {
      return std::unexpected(AssetError::NonUtf8Path{*relative});
    }
    files.insert(std::move(*relative));
  }
  return files;
}

AssetError declaration_error(std::string message, const diagnostics::DiagnosticSource &manifest,
                             const kit::PublicPath &declaration) {
  // The declaration's span lets the message point at the place in the manifest where the path was
  // written.
  return AssetError(errors::KitAssetDiagnostic{std::move(message), manifest, declaration.span});
}

// The declared path below "assets/", which must name a listed file.
std::expected<fs::path, AssetError> public_file(const kit::PublicPath &declaration,
                                                const std::set<fs::path> &files,
                                                const diagnostics::DiagnosticSource &manifest) {
  const fs::path &written = declaration.path.path();
  // The test for an empty path must come first, since its begin iterator cannot be dereferenced.
  if (written.begin() == written.end() || *written.begin() != "assets") {
    return std::unexpected(
        declaration_error("public asset paths must begin with \"assets/\"", manifest, declaration));
  }
  fs::path rest;
  for (auto part = std::next(written.begin()); part != written.end(); ++part) {
    // A trailing slash yields an empty last part. Dropping it makes "assets/css/" become "css"
    // rather than "css/".
    if (!part->empty()) {
      rest /= *part;
    }
  }
  // "assets" alone leaves an empty rest, which also fails here because asset_text_below never lets
  // an empty path into the set.
  if (!files.contains(rest)) {
    return std::unexpected(declaration_error("declared asset " + declaration.path.path().native() +
                                                 " does not exist below the kit assets directory",
                                             manifest, declaration));
  }
  return rest;
}

} // namespace

bool is_license_sidecar(std::string_view file_name) {
  return files::file_extension(file_name) == "license";
}

// Builds a path of its own from the text, so the result does not depend on the lifetime of file.
std::expected<fs::path, AssetError> asset_path_below(const fs::path &root, const fs::path &file) {
  auto relative = asset_text_below(root, file.native());
  if (!relative) {
    return std::unexpected(std::move(relative.error()));
  }
  return fs::path(*relative);
}

std::expected<std::string_view, AssetError> asset_text_below(const fs::path &root,
                                                             std::string_view file) {
  const std::optional<std::string_view> relative = files::relative_text_below(root, file);
  // An empty remainder means the root itself, which is no asset, so it is refused like a path
  // outside the root.
  if (!relative || relative->empty()) {
    return std::unexpected(AssetError::OutsideContent{fs::path(file), root});
  }
  return *relative;
}

std::expected<KitAssetInventory, AssetError> list_kit_assets(const KitAssetSources &kit) {
  if (auto folder = check_folder(kit.assets_dir); !folder) {
    return std::unexpected(std::move(folder.error()));
  }
  auto walk = files::walk_directory(kit.assets_dir);
  if (!walk) {
    return std::unexpected(AssetError::KitWalk{kit.assets_dir, std::move(walk.error())});
  }
  // Must run before the walk is moved into the inventory below.
  auto files = listed_files(kit.assets_dir, *walk);
  if (!files) {
    return std::unexpected(std::move(files.error()));
  }
  // Required even when nothing is declared public; the loop below dereferences it without another
  // check.
  if (!kit.manifest) {
    return std::unexpected(AssetError::MissingKitManifestSource{});
  }
  KitAssetInventory inventory{kit.assets_dir, std::move(*walk), kit.kit_name, {}};
  for (const kit::PublicPath &declaration : kit.public_assets) {
    auto rest = public_file(declaration, *files, *kit.manifest);
    if (!rest) {
      return std::unexpected(std::move(rest.error()));
    }
    // The key is the path below "assets/", the value the path as declared. If two declarations
    // name the same file, the later one replaces the earlier.
    inventory.public_assets.insert_or_assign(std::move(*rest), declaration.path);
  }
  return inventory;
}

std::expected<KitAssetInventory, AssetError> list_kit_assets(const kit::SelectedKit &kit) {
  // Passes the address of the kit's own manifest source, so the check for a missing manifest
  // cannot fail on this route.
  return list_kit_assets(
      {kit.paths.assets, kit.name, &kit.manifest_source, kit.public_surface.assets});
}

} // namespace zarvo::asset
