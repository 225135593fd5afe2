// Publication, the last step of a build: writes the rendered documents and
// copies the three verbatim sets (assets, deployment files, licence texts)
// below the output folder, under its ownership marker.
//
// A full build never edits the published folder: it assembles the whole new
// output in a staging folder beside it (".<name>.zarvo-staging-<pid>-<n>"),
// writes the marker last, and exchanges it with the output folder in one
// step, so that the output folder never disappears; the previous output
// ends under the staging name and is removed. Where the platform refuses
// the exchange, two renames do the swap, keeping the previous folder under
// a backup name (".<name>.zarvo-previous-<pid>-<n>") until the new one is in
// place. At every moment the previous output is either at its place or
// under one of these names. A quick build writes in place, copies only
// files whose source is newer, and never deletes anything. Both refuse
// symbolic links on the way to the output and to every file they write.
//
// A killed build leaves its staging or backup folder behind; every later
// build removes those of processes that no longer run, a backup only once
// the output folder carries its marker.
#pragma once

#include "src/errors/output_error.h"
#include "src/output/copied_file_set.h"
#include "src/output/rendered_document.h"

#include <expected>
#include <filesystem>
#include <vector>

namespace zarvo::output {

// The three copied sets, in the order publication copies them.
struct CopiedSets {
  const CopiedFileSet &assets;
  const CopiedFileSet &deploy;
  const CopiedFileSet &licenses;
};

struct PublishSwitches {
  bool quick = false;        // write in place, copy only newer files, delete nothing
  bool clean_output = false; // a full build may adopt a folder without a valid marker
};

// Publishes into the site root joined with `output_dir`. Refuses a link
// between the root and the output folder, a reserved path in a copied set,
// a folder holding a foreign or unrecognised marker, and a non-empty folder
// without a marker (a full build with clean_output adopts both).
std::expected<void, errors::OutputError>
publish_output_directory(const std::filesystem::path &site_root, const OutputPath &output_dir,
                         PublishSwitches switches, std::vector<RenderedDocument> documents,
                         CopiedSets sets);

} // namespace zarvo::output
