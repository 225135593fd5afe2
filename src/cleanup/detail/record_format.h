// The build record's file format: what the writer puts down and the
// clean-up reads, in one place.
//
// A record is the header line, then one entry for each thing named: its
// kind, its path, and for a backup a second field, each ending in a NUL
// byte, which no path holds. A path below the site root is written
// relative to it; a renderer workspace session folder, which lies
// elsewhere, absolute. A kill may cut the last entry short, never another.
//
// Marks follow the things they speak of: which folder under a thing's name
// is the build's own (its identity, written once the build has made it, and
// before a swap puts another of its own there), and that nothing under the
// name is the build's any more. A thing is referred to by its place among
// the things of the record, counted from 0, marks not counted. Records of
// the first version carry no marks.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace zarvo::cleanup::detail {

inline constexpr std::string_view record_header = "zarvo-build-record-v2\n";
// What records of the first version begin with, as earlier builds wrote them.
inline constexpr std::string_view first_record_header = "zarvo-build-record-v1\n";

// The kinds of entry.
inline constexpr char file_entry = 'f';       // a temporary
inline constexpr char folder_entry = 'd';     // a staging or session folder
inline constexpr char backup_entry = 'b';     // the previous output moved aside; then the
                                              // identity ("<device>:<inode>") of the folder
                                              // that the swap puts in its place
inline constexpr char kept_until_entry = 'u'; // a backup as builds of an earlier version named
                                              // it; then the path of the output's marker
inline constexpr char in_place_entry = 'w';   // a published file written in place

// The kinds of mark, each beginning with the decimal place of its thing.
inline constexpr char identity_mark = 'i'; // then the identity ("<device>:<inode>") of a
                                           // folder that is the build's own under its name
inline constexpr char disowned_mark = 's'; // nothing under its name is the build's any more

// The folders that hold the records: "<site root>/.zarvo/builds".
inline constexpr const char *state_folder_name = ".zarvo";
inline constexpr const char *records_folder_name = "builds";

// Removes the folder of the records, open as `state`, and ".zarvo", below
// the root open as `root`, each only when it is empty. Another build
// may be making its record in them at this moment: it makes them again.
void remove_record_folders_if_empty(int root, int state) noexcept;

// A record file's name: this many lower-case hexadecimal digits, random.
inline constexpr std::size_t record_id_length = 16;

// The longest entry a record can hold: the kind, two paths, three NULs.
inline constexpr std::size_t longest_entry = 1 + 2 * 4096 + 3;

// The largest record that is read. A build writes an entry for each thing
// it makes for a moment, some ten bytes and a path each: a quick build that
// replaces a million files stays far below this. A larger record is no
// build's, and is left as it is.
inline constexpr std::size_t largest_record = std::size_t{256} << 20;

// How a backup entry names the folder that takes the output folder's place:
// "<device>:<inode>".
inline std::string identity_text(const struct stat &status) {
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

} // namespace zarvo::cleanup::detail
