// The failure of a sorted directory walk: an entry that could not be read,
// or a file-system loop. Walks of content, data and assets report it as the
// cause of their own failure.
#pragma once

#include "src/diagnostics/diagnostic.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace zarvo::files {

class WalkError final : public diagnostics::Diagnostic {
public:
  // Reading `path` failed with `error`.
  static WalkError io(std::filesystem::path path, std::error_code error);
  // `path` leads back to its ancestor `ancestor`.
  static WalkError loop(std::filesystem::path path, std::filesystem::path ancestor);

  // "<path>: <system error>" or "file system loop found: <path> points to
  // an ancestor <ancestor>".
  std::string message() const override;

  const std::filesystem::path &path() const { return path_; }
  const std::error_code &error() const { return error_; }
  const std::optional<std::filesystem::path> &loop_ancestor() const { return ancestor_; }

private:
  WalkError(std::filesystem::path path, std::error_code error,
            std::optional<std::filesystem::path> ancestor)
      : path_(std::move(path)), error_(error), ancestor_(std::move(ancestor)) {}

  std::filesystem::path path_;
  std::error_code error_;
  std::optional<std::filesystem::path> ancestor_;
};

} // namespace zarvo::files
