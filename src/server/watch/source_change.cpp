/*
 * Turns a file event into a batch: the event's kind picks one switch, and each path that belongs
 * to the site or to the given kit gets that switch under its key. Batches are then joined switch
 * by switch, which loses the order in which the events came.
 */
#include "src/server/watch/source_change.h"

#include "src/files/layout.h"
#include "src/files/relative_path.h"

#include <array>

namespace zarvo::server {
namespace {

bool lies_below(const std::filesystem::path &path, const std::filesystem::path &folder) {
  return files::relative_path_below(folder, path).has_value();
}

bool concerns_site(const std::filesystem::path &path, const files::SiteLayout &layout) {
  if (path == layout.config_file) {
    return true;
  }
  const std::array folders{&layout.content,   &layout.data,    &layout.deploy,
                           &layout.templates, &layout.locales, &layout.licenses};
  for (const std::filesystem::path *folder : folders) {
    if (lies_below(path, *folder)) {
      return true;
    }
  }
  return false;
}

// The reference site below the kit is the kit's own business: not watched.
bool concerns_kit(const std::filesystem::path &path, const build::KitPaths &kit) {
  // The kit's folder is matched only by equality. Testing for paths below it would let in its
  // reference site as well.
  if (path == kit.root || path == kit.manifest) {
    return true;
  }
  return lies_below(path, kit.templates) || lies_below(path, kit.assets) ||
         lies_below(path, kit.locales) || lies_below(path, kit.licenses);
}

// The switch an event kind turns on; nothing for kinds that change nothing.
bool SourceChangeFlags::*switch_for(fswatch::EventKind kind) {
  switch (kind) {
  case fswatch::EventKind::Create:
    return &SourceChangeFlags::created;
  case fswatch::EventKind::Remove:
    return &SourceChangeFlags::removed;
  case fswatch::EventKind::Modify:
  case fswatch::EventKind::Any:
    return &SourceChangeFlags::modified;
  case fswatch::EventKind::Access:
  case fswatch::EventKind::Other:
    break;
  }
  return nullptr;
}

} // namespace

SourceBatch filter_source_change(const std::filesystem::path &root, const fswatch::Event &event,
                                 const std::optional<build::KitPaths> &kit_paths) {
  SourceBatch batch;
  bool SourceChangeFlags::*flag = switch_for(event.kind);
  // A null member pointer means that the kind changes nothing, so no path needs to be looked at.
  if (!flag) {
    return batch;
  }
  const files::SiteLayout layout = files::resolve_site_layout(root);
  for (const std::filesystem::path &path : event.paths) {
    if (concerns_site(path, layout) || (kit_paths && concerns_kit(path, *kit_paths))) {
      // Indexing makes an entry with all switches off when the path is new, so a path named twice
      // still gives one entry.
      batch[files::path_relative_to_root(root, path)].*flag = true;
    }
  }
  return batch;
}

void merge_source_changes(SourceBatch &batch, const SourceBatch &more) {
  for (const auto &[path, flags] : more) {
    // A path that `batch` lacks starts with all switches off and so ends as a copy of `flags`.
    SourceChangeFlags &entry = batch[path];
    entry.created |= flags.created;
    entry.modified |= flags.modified;
    entry.removed |= flags.removed;
  }
}

} // namespace zarvo::server
