// Whether a task must be rendered: always in a full build; with --quick
// only when its output file is missing or not strictly newer than the
// task's source time.
#pragma once

#include "src/errors/site_error.h"
#include "src/output/output_path.h"
#include "src/site/page_content/file_time.h"

#include <expected>
#include <filesystem>

namespace zarvo::site::render {

// With `quick`, the output file is `output_dir` joined with `path`: a file
// whose metadata cannot be read (a missing file, say) is stale; otherwise
// it is stale when `source_time` is at least its modification time
// (seconds first, then nanoseconds).
std::expected<bool, errors::SiteError> is_output_stale(const content::FileTime &source_time,
                                                       const output::OutputPath &path,
                                                       const std::filesystem::path &output_dir,
                                                       bool quick);

} // namespace zarvo::site::render
