// Test support: a folder named, made and held as publication makes its
// staging folder, in the ending's hands from then on.
#pragma once

#include "src/cleanup/build_record.h"
#include "src/cleanup/hold.h"
#include "src/cleanup/last_removals.h"
#include "src/files/descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace zarvo::cleanup::testing {

// Makes the folder `name` in `site`, named in `record` first, within one
// step of its removal, which is never let go: the process ends first.
// Ends the process with status 3 where the folder cannot be made.
inline LastRemoval *made_for_ending(BuildRecord &record, const std::filesystem::path &site,
                                    const char *name) {
  const files::Descriptor parent(::open(site.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  auto *last = new LastRemoval(parent.get(), &record);
  LastRemoval::Step step = last->step();
  const BuildRecord::Entry entry = record.add_folder(site / name);
  auto held = make_held_folder(parent.get(), name);
  if (!held || record.identify(entry, held->get())) {
    ::_exit(3);
  }
  if (!step.hold(name, held->get())) {
    ::_exit(3);
  }
  return last;
}

} // namespace zarvo::cleanup::testing
