// Whether a task must be rendered: always in a full build; with --quick
// only when its output file is missing or not strictly newer than the
// task's source time.
#pragma once

#include "src/errors/site_error.h"
#include "src/files/file_time.h"
#include "src/output/output_path.h"

#include <expected>
#include <filesystem>

namespace zarvo::render_site {

// The output folder of one render, which a --quick build holds open while
// it checks every output: each check then looks up the output's own path
// below the folder, not the folder's path again from the root.
class StaleOutputCheck {
public:
  StaleOutputCheck(const std::filesystem::path &output_dir, bool quick);
  ~StaleOutputCheck();
  StaleOutputCheck(const StaleOutputCheck &) = delete;
  StaleOutputCheck &operator=(const StaleOutputCheck &) = delete;

  // With `quick`, the output file is the output folder joined with `path`:
  // a file whose metadata cannot be read (a missing file, say) is stale;
  // otherwise it is stale when `source_time` is at least its modification
  // time (seconds first, then nanoseconds).
  std::expected<bool, errors::SiteError> is_stale(const files::FileTime &source_time,
                                                  const output::OutputPath &path) const;

private:
  const std::filesystem::path &output_dir_;
  int fd_ = -1; // the output folder; -1 without quick, or when it would not open
};

} // namespace zarvo::render_site
