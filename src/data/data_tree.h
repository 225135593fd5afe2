// The data tree: the JSON and TOML files below data/ as one nested value
// that templates reach by dotted names (data/a/b/c.toml is data.a.b.c), with
// the newest modification time among its files for the quick build.
#pragma once

#include "src/data/data_error.h"
#include "src/files/file_time.h"
#include "src/structured/structured_value.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace zarvo::data {

struct DataTree {
  structured::StructuredValue value;              // always an object
  std::optional<files::FileTime> newest_modified; // absent when no file was read
};

// Loads the tree of `data_dir`: every folder an object, every file its
// parsed value under its stem. A missing folder gives an empty tree.
// Entries directly below `data_dir` named in `leave_out` (the configured
// locales, whose folders make trees of their own) are passed over with all
// they hold. Directory names and file stems must be simple identifiers;
// only .json and .toml files are allowed; links are refused. The first
// failure ends the load; `site_root` names invalid files in diagnostics.
std::expected<DataTree, DataError> load_data_tree(const std::filesystem::path &data_dir,
                                                  const std::set<std::string> &leave_out,
                                                  const std::filesystem::path &site_root);

} // namespace zarvo::data
