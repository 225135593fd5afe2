// Deployment files: every regular file below the site's deploy/ folder is
// published byte for byte at the same relative path below the output
// folder (deploy/.well-known/security.txt becomes .well-known/security.txt).
// Nothing is special about a name here: reserved paths and collisions with
// other producers are refused later, by the output plan.
#pragma once

#include "src/deploy/deploy_error.h"
#include "src/output/copied_file_set.h"

#include <expected>
#include <filesystem>
#include <map>
#include <vector>

namespace zarvo::deploy {

class DeployFiles final : public output::CopiedFileSet {
public:
  using Sources = std::map<output::OutputPath, std::filesystem::path, output::PathOrder>;

  explicit DeployFiles(Sources sources = {});

  // Every output path, in path order: the keys of sources().
  const std::vector<output::OutputPath> &output_paths() const { return output_paths_; }
  // Each output path's file below the deploy folder, as the walk found it.
  const Sources &sources() const { return sources_; }

  const std::vector<output::OutputPath> &copied_file_output_paths() const override {
    return output_paths_;
  }
  const std::filesystem::path &copied_file_source(const output::OutputPath &path) const override;

private:
  std::vector<output::OutputPath> output_paths_;
  Sources sources_;
};

// Collects the files below `deploy_dir`: empty when the folder does not
// exist; refuses a folder that is a link or not a folder, any link or
// special file below it, a path that is not UTF-8 or holds a backslash, and
// a path that is no valid output path. Reads no file's content.
std::expected<DeployFiles, DeployError>
collect_deploy_files(const std::filesystem::path &deploy_dir);

} // namespace zarvo::deploy
