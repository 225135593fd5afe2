// Which file events concern the site's inputs, gathered into a batch of
// changed paths.
#pragma once

#include "lib/fswatch/event.h"
#include "src/build/build_outcome.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace zarvo::server {

// What happened to one path during a batch.
struct SourceChangeFlags {
  bool created = false;  // create
  bool modified = false; // modify or any
  bool removed = false;  // remove

  friend bool operator==(const SourceChangeFlags &, const SourceChangeFlags &) = default;
};

// Changed paths, relative to the site root when below it, ordered component
// by component (so "a/b" sorts before "a-b").
using SourceBatch = std::map<std::filesystem::path, SourceChangeFlags>;

// The changes of one event that concern the site's inputs: zarvo.toml;
// anything below content, data, deploy, templates, locales or LICENSES; and
// with a kit, its folder, its kit.toml and anything below its templates,
// assets, locales or LICENSES. Access and other events concern nothing.
SourceBatch filter_source_change(const std::filesystem::path &root, const fswatch::Event &event,
                                 const std::optional<build::KitPaths> &kit_paths);

// Turns on in `batch` every switch that `more` has on.
void merge_source_changes(SourceBatch &batch, const SourceBatch &more);

} // namespace zarvo::server
