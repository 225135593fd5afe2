/*
 * Walks a content folder and returns its entries only if they pass three stages: the walk, a check
 * of each entry alone, and a comparison of names under normalisation. A failure ends the work at
 * once, so a link is reported even where two names collide. The entry list owns the path bytes and
 * the relative names are views into it, which is why it is moved out last. The inspection lets a
 * caller settle whether a folder exists before walking it.
 */
#include "src/site/discovery/content_walk.h"

#include "src/files/relative_path.h"
#include "src/files/source_names.h"

namespace zarvo::site {
namespace {

errors::SiteError io_error(const std::filesystem::path &path, std::error_code error) {
  return errors::Io{path, diagnostics::SystemError(error)};
}

errors::SiteError outside_content(const std::filesystem::path &root,
                                  const std::filesystem::path &path) {
  return errors::OutsideContent{path, root};
}

// The relative path of one entry, a view into its path, or the failure that
// refuses it. Views spare a large walk a second copy of every path.
std::expected<std::string_view, errors::SiteError> check_entry(const std::filesystem::path &root,
                                                               const files::WalkEntry &entry) {
  // Tested first, so a link with an unacceptable name is still reported as a link.
  if (entry.type == files::FileType::symlink) {
    return std::unexpected(errors::ContentSymlink{entry.path});
  }
  const std::optional<std::string_view> relative = files::relative_text_below(root, entry.path);
  if (!relative) {
    return std::unexpected(outside_content(root, entry.path));
  }
  if (!files::is_utf8_path_without_backslashes(*relative)) {
    return std::unexpected(errors::NonUtf8Path{entry.path});
  }
  return *relative;
}

} // namespace

std::expected<bool, errors::SiteError> inspect_path_no_follow(const std::filesystem::path &path) {
  auto type = files::file_type_no_follow(path);
  if (!type) {
    // Absence is an answer here, not a failure. A path below a plain file gives a different error
    // and becomes Io.
    if (type.error() == std::errc::no_such_file_or_directory) {
      return false;
    }
    return std::unexpected(io_error(path, type.error()));
  }
  switch (*type) {
  case files::FileType::directory:
    return true;
  case files::FileType::symlink:
    return std::unexpected(errors::ContentSymlink{path});
  default:
    return std::unexpected(errors::ContentNotDirectory{path});
  }
}

std::expected<std::vector<files::WalkEntry>, errors::SiteError>
walk_content_directory(const std::filesystem::path &root) {
  auto entries = files::walk_directory(root);
  if (!entries) {
    return std::unexpected(errors::Walk{std::move(entries.error())});
  }
  // These views point into the paths of `entries`, which must stay unchanged while they are in
  // use.
  std::vector<std::string_view> relatives;
  relatives.reserve(entries->size());
  for (const files::WalkEntry &entry : *entries) {
    auto relative = check_entry(root, entry);
    if (!relative) {
      return std::unexpected(std::move(relative.error()));
    }
    relatives.push_back(*relative);
  }
  // Every entry is checked before any two are compared.
  files::NormalizationCollisionCheck collisions(relatives.size());
  for (std::size_t i = 0; i < relatives.size(); ++i) {
    // The root's own relative path is empty and is no name that could collide.
    if (relatives[i].empty()) {
      continue;
    }
    // The index goes in with the name, so a hit leads back to the earlier entry and its full path.
    if (const std::optional<std::size_t> earlier = collisions.add(relatives[i], i)) {
      return std::unexpected(
          errors::NormalizationCollision{(*entries)[*earlier].path, (*entries)[i].path});
    }
  }
  // The explicit move is needed: `*entries` is not a plain local name, so returning it without the
  // move would copy the whole list.
  return std::move(*entries);
}

std::expected<std::filesystem::path, errors::SiteError>
relative_to_content_root(const std::filesystem::path &root, const std::filesystem::path &path) {
  std::optional<std::filesystem::path> relative = files::relative_path_below(root, path);
  if (!relative) {
    return std::unexpected(outside_content(root, path));
  }
  return std::move(*relative);
}

} // namespace zarvo::site
