// What a build makes for a moment and a kill would leave behind: the
// temporaries of the files it replaces, a full build's staging folder, the
// previous output while it is swapped out, the renderer workspace session,
// the renderer cache's temporaries, and a published file while a quick
// build writes it in place.
//
// A build names each of them in its build record before it makes it: one
// file of its own in "<site root>/.zarvo/builds", which it holds locked
// (hold.h) for as long as it may make anything. A build that ends tidies up
// and deletes its record; a killed one leaves the record behind, unlocked,
// since the system lets go of a dead process's locks however it died. The
// next build of the site removes what such a record names
// (ended_builds.h), and nothing found by its name alone: a file the site
// publishes under a name like a temporary's is never taken for one, and
// the process id in a name (1 for the first process of every PID
// namespace) decides nothing.
//
// Folders are also held by their maker while they exist, so that a record
// naming a folder that some running build has made since under the same
// name (a staging folder of process 1 of another namespace) leaves it
// alone. Temporaries need no hold: their names carry the record's own
// random name, which no other build uses.
//
// Every thing named is "unsettled" until its maker settles it: removed, put
// in its place for good, or never made after all. A record that still names
// an unsettled thing when its build ends stays for the next build, which
// removes or repairs what is left.
//
// Where the record cannot be made (a site root that cannot be written, a
// ".zarvo" that is a link, or more records at once in a process than the
// ending has room for), the build goes on without one: what a kill leaves
// then stays until removed by hand, and nothing else changes.
#pragma once

#include "src/cleanup/last_removals.h"
#include "src/files/descriptor.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace zarvo::cleanup {

// The names of what builds make for a moment, as records name them and the
// clean-up recognises them. Nothing is ever removed for its name alone.
inline constexpr std::string_view temporary_prefix = ".zarvo-part-"; // + record id + "-" + n
inline constexpr std::string_view staging_infix = ".zarvo-staging-"; // "." + output name + this
inline constexpr std::string_view backup_infix = ".zarvo-previous-"; //   + pid + "-" + n
inline constexpr std::string_view session_prefix = "zarvo-renderer-session-"; // + 6 characters
inline constexpr std::size_t session_suffix_length = 6;            // ASCII letters and digits
inline constexpr std::string_view cache_temporary_infix = ".tmp-"; // key + this + pid + "-" + ns
inline constexpr std::size_t cache_key_length = 64;                // lower-case hexadecimal digits

// Whether `text` is `length` lower-case hexadecimal digits: a cache key, or
// a record's name.
bool is_lower_hex(std::string_view text, std::size_t length = cache_key_length);

class BuildRecord {
public:
  // The record of a build of the site at `site_root`, a root whose spelling
  // is settled (files::settled_site_root); its file is made when the first thing
  // is named in it.
  explicit BuildRecord(std::filesystem::path site_root);
  // Deletes the record's file once everything it named is settled, and
  // otherwise leaves it, unlocked, to the next build.
  ~BuildRecord();
  BuildRecord(const BuildRecord &) = delete;
  BuildRecord &operator=(const BuildRecord &) = delete;

  // One thing named in the record, as the marks about it refer to it;
  // none where the record could not take it.
  struct Entry {
    std::int64_t place = -1;
  };

  // Names the temporary file or the staging folder at `path`, below the
  // site root, about to be made.
  Entry add_file(const std::filesystem::path &path);
  Entry add_folder(const std::filesystem::path &path);
  // Names the workspace session folder at the absolute `path`, about to be
  // made: written as it is, wherever the workspace folder lies.
  Entry add_session_folder(const std::filesystem::path &path);
  // Names the folder at `backup`, about to hold the previous output while
  // the folder with the status `whole` takes its place. Until then the
  // backup may be the only complete copy of the site.
  Entry add_backup(const std::filesystem::path &backup, const struct stat &whole);
  // Names the published file at `path`, about to be written in place: a
  // kill may leave it cut short and newer than its source.
  Entry add_in_place(const std::filesystem::path &path);

  // The folder open as `folder` is this build's own under the name of the
  // folder `entry`: the build has just made it there, or is about to put it
  // there (the previous output, by a swap). A folder under that name is
  // believed to be the build's only when a mark names it: a name whose
  // making failed was someone else's, and something put there since is too.
  // The system's error where the folder's identity cannot be read: the
  // caller then acts on nothing it would leave unmarked. An entry that the
  // record could not take needs no mark and gives none.
  [[nodiscard]] std::error_code identify(Entry entry, int folder);
  // Nothing under the name of `entry` is this build's any more: it was
  // never made, it was moved into place or removed, or what is there was
  // put there by someone else and is kept for them. Written down, so that
  // a kill afterwards leaves it so.
  void disown(Entry entry);

  // One thing named here is settled. Called within the step that ends
  // the thing (or by the ending), never after it: an ending that waited for
  // that step judges the record as the step leaves it.
  void settle() noexcept;
  // The same for `entry`, disowned first.
  void settle(Entry entry);

  // A step on the record (last_removals.h). Each add_* takes one of its
  // own; a file made only for a moment lives within one step from its
  // naming to its settling, so that no stop finds it unsettled. Steps of
  // one record nest on one thread.
  using Step = LastDeletion::Step;
  [[nodiscard]] Step step() const noexcept { return last_.step(); }

  // A name for a new temporary, unique among every temporary of every build:
  // temporary_prefix + the record's own name + "-" + a counter.
  std::string temporary_name();

  // Deletes the record's file, if it names nothing unsettled: the ending
  // of the process (last_removals.h) calls it once it has taken the record,
  // after which nothing more is named in it. Allocates nothing.
  void end() noexcept;

private:
  Entry add(char kind, std::string_view first, std::string_view second, bool below_root = true);
  void mark(char kind, Entry entry, std::string_view second);
  bool append(std::string_view text);
  bool open();
  bool make_file();
  std::string_view relative(std::string_view path) const;
  void delete_file() noexcept;

  // Everything below but `unsettled_` is read and written only within a
  // step of `last_`, which also keeps two threads from naming at once.
  std::filesystem::path site_root_;
  char id_[17] = {}; // random; names the record file and the temporaries
  std::uint64_t temporaries_ = 0;
  files::Descriptor root_; // the site root, ".zarvo" and its "builds", once the record is made
  files::Descriptor state_;
  files::Descriptor folder_;
  files::Descriptor file_; // the record, held; invalid until made
  bool tried_ = false;     // made, or found impossible to make
  // Set where an entry could be neither written whole nor cut away: the
  // record then names nothing more and stays for the next build.
  bool cut_short_ = false;
  std::size_t size_ = 0;    // what the file holds of whole entries
  std::int64_t things_ = 0; // the things it names, marks not counted
  std::atomic<long> unsettled_{0};
  LastDeletion last_{this}; // last, so that it is let go first
};

} // namespace zarvo::cleanup
