// What a build makes for a moment and a kill would leave behind: the
// temporaries of the files it replaces, a full build's staging folder, the
// previous output while it is swapped out, the renderer workspace session
// and the renderer cache's temporaries.
//
// A build names each of them in its build record before it makes it: one
// file of its own in "<site root>/.zarvo/builds", which it holds locked
// (hold.h) for as long as it may make anything. A build that ends tidies up
// and deletes its record; a killed one leaves the record behind, unlocked,
// since the system lets go of a dead process's locks however it died. The
// next build of the site removes exactly what such a record names, and
// nothing found by its name alone: a file the site publishes under a name
// like a temporary's is never taken for one, and the process id in a name
// (1 for the first process of every PID namespace) decides nothing.
//
// Folders are also held by their maker while they exist, so that a record
// naming a folder that some running build has made since under the same
// name (a staging folder of process 1 of another namespace) leaves it
// alone. Temporaries need no hold: their names carry the record's own
// random name, which no other build uses.
//
// Where the record cannot be made (a site root that cannot be written), the
// build goes on without one: what a kill leaves then stays until removed by
// hand, and nothing else changes.
#pragma once

#include "src/files/descriptor.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

namespace zarvo::files {

class BuildRecord {
public:
  // The record of a build of the site at `site_root`; its file is made when
  // the first thing is named in it.
  explicit BuildRecord(std::filesystem::path site_root);
  // Deletes the record's file: by now everything it named has been removed
  // or renamed into place, or reported to the author as left behind.
  ~BuildRecord();
  BuildRecord(const BuildRecord &) = delete;
  BuildRecord &operator=(const BuildRecord &) = delete;

  // Names the file or the folder at `path` (absolute), about to be made.
  void add_file(const std::filesystem::path &path);
  void add_folder(const std::filesystem::path &path);
  // Names a folder that holds the only complete copy of a site while
  // `keep_until` (a file) does not exist.
  void add_folder_until(const std::filesystem::path &path, const std::filesystem::path &keep_until);

  // A name for a new temporary, unique among every temporary of every build:
  // ".zarvo-part-" + the record's own name + "-" + a counter.
  std::string temporary_name();

private:
  void add(char kind, std::string_view first, std::string_view second);
  bool open();

  std::filesystem::path site_root_;
  std::string id_; // random; names the record file and the temporaries
  std::uint64_t temporaries_ = 0;
  std::mutex mutex_;
  Descriptor file_;    // the record, held; invalid until made
  bool tried_ = false; // made, or found impossible to make
};

// Removes from the site at `site_root` what builds that no longer run named
// in their records, and deletes each record whose things are all gone. A
// folder kept until a file exists stays, with its record, while that file
// does not. The folder of the records goes when it is left empty, and
// ".zarvo" with it when that is empty too. Failures leave things for the
// next build; none is reported.
void remove_what_ended_builds_left(const std::filesystem::path &site_root);

// The folder of the records below a site root.
std::filesystem::path build_records_folder(const std::filesystem::path &site_root);

} // namespace zarvo::files
