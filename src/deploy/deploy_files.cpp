/*
 * Turns the deploy folder into a sorted map from output path to source file. collect_deploy_files
 * checks the folder itself, walks it and sends each regular file through accept_file, which
 * derives the output path from the file's place below the folder. The first refusal ends the work,
 * so a caller gets a complete set or an error. DeployFiles keeps the map's keys a second time as a
 * vector, because its interface hands them out by reference.
 */
#include "src/deploy/deploy_files.h"

#include "src/files/relative_path.h"
#include "src/files/source_names.h"
#include "src/files/walk.h"

namespace zarvo::deploy {
namespace {

namespace fs = std::filesystem;
using files::FileType;

// The checks of one walked file, in order; its output path and source on
// success.
std::expected<std::pair<output::OutputPath, fs::path>, DeployError>
accept_file(const fs::path &deploy_dir, const fs::path &file) {
  const std::optional<fs::path> relative = files::relative_path_below(deploy_dir, file);
  // An empty relative path would stand for the deploy folder itself, which has no output path.
  if (!relative || relative->empty()) {
    return std::unexpected(DeployError::OutsideRoot{file, deploy_dir});
  }
  // Only the part below the deploy folder is checked, since only that part is published. The check
  // comes before the output path's own, so a name like a\b gets this more exact message.
  if (!files::is_utf8_path_without_backslashes(relative->native())) {
    return std::unexpected(DeployError::NonUtf8Path{file});
  }
  auto output = output::validate_output_path(relative->native());
  if (!output) {
    return std::unexpected(
        DeployError::InvalidOutputPath{file, *relative, std::move(output.error())});
  }
  return std::pair{std::move(*output), file};
}

} // namespace

DeployFiles::DeployFiles(Sources sources) : sources_(std::move(sources)) {
  // Reads the member, as the parameter has been moved from. The map iterates in PathOrder, which
  // puts the vector in the same order.
  for (const auto &[path, source] : sources_) {
    output_paths_.push_back(path);
  }
}

const fs::path &DeployFiles::copied_file_source(const output::OutputPath &path) const {
  // The lambda spells out its reference return type: without it a copy would be returned, and the
  // reference handed to the caller would not lead into sources_.
  return output::find_copied_file_source(
      sources_, path, [](const fs::path &source) -> const fs::path & { return source; },
      "deployment files are asked only for their own paths");
}

std::expected<DeployFiles, DeployError> collect_deploy_files(const fs::path &deploy_dir) {
  auto type = files::file_type_no_follow(deploy_dir);
  if (!type) {
    // Only absence counts as an empty set. Another failure, such as denied permission, must not
    // pass for a site without deployment files.
    if (type.error() == std::errc::no_such_file_or_directory) {
      return DeployFiles();
    }
    return std::unexpected(
        DeployError::Inspect{deploy_dir, diagnostics::SystemError(type.error())});
  }
  if (*type == FileType::symlink) {
    return std::unexpected(DeployError::Symlink{deploy_dir});
  }
  if (*type != FileType::directory) {
    return std::unexpected(DeployError::NotDirectory{deploy_dir});
  }
  auto walk = files::walk_directory(deploy_dir);
  if (!walk) {
    return std::unexpected(DeployError::Walk{deploy_dir, std::move(walk.error())});
  }
  DeployFiles::Sources sources;
  for (const files::WalkEntry &entry : *walk) {
    // Depth 0 is the deploy folder, whose type was checked above.
    if (entry.depth == 0 || entry.type == FileType::directory) {
      continue; // folders contribute only their files
    }
    if (entry.type == FileType::symlink) {
      return std::unexpected(DeployError::Symlink{entry.path});
    }
    if (entry.type != FileType::regular) {
      return std::unexpected(DeployError::UnsupportedEntry{entry.path});
    }
    auto accepted = accept_file(deploy_dir, entry.path);
    if (!accepted) {
      return std::unexpected(std::move(accepted.error()));
    }
    sources.insert(std::move(*accepted));
  }
  return DeployFiles(std::move(sources));
}

} // namespace zarvo::deploy
