// Removing what builds that no longer run left behind, by their records
// (build_record.h). A record is input like any file of a site: it may come
// with a site's repository or archive, written by anyone. So it decides
// nothing that is not checked, and a record can make a build remove only
// what a build of this program makes:
//
// - Records are read only from "<site root>/.zarvo/builds" where ".zarvo"
//   and "builds" are folders, not links, and only from regular files with a
//   record's name (16 lower-case hexadecimal digits), one link, no lock of a
//   running build, and the record's first line.
// - A record is read once, whole, into memory, and carried out from that
//   copy: the lock on it keeps away only those that ask for it, and a
//   stranger may write to it meanwhile. One larger than any build writes
//   is left as it is, unread, so that it holds no more memory than that.
//   One that cannot be read stays, with everything it names, for the next
//   build; a read that fails is not its end. A last entry cut short by a
//   kill is.
// - A record is checked whole, every path of every entry, before any of it
//   is carried out. An entry that names something of a kind no build
//   makes, or in a shape no build gives it (a temporary with another
//   record's name, a path that climbs out with ".."), makes the whole
//   record someone else's: nothing it names is touched, and the record file
//   alone is deleted.
// - An entry is carried out only when it names a thing of the exact shape
//   this program makes in the one place where a build makes it: a quick
//   build's temporary carrying the record's own name, or a file being
//   written in place, below this site's output folder; a staging or backup
//   folder of this site's output folder beside it; a temporary of this
//   site's renderer cache folder in it; a renderer session folder in the
//   renderer workspace folder. One of a valid shape elsewhere (the output
//   folder was configured elsewhere since, or the workspace folder is
//   another) is passed over, and so is a backup that an earlier version
//   named waiting for anything but this output's marker.
// - The workspace folder is every user's: a session folder goes only where
//   the user that runs the build owns it. A file written in place is made
//   older only where it is a regular file with one name: another name of
//   it may lie anywhere, outside the site too.
// - The place is reached from the site root without following a link at
//   any step, and the thing from its place without a link and without
//   crossing into another file system; the removal itself keeps to the
//   same rules (removal.h).
// - A backup of the previous output stays until a complete output stands
//   in its place. Where the output folder is missing, it is put back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zarvo::cleanup {

// Where the builds of one site make what they make for a moment: the only
// places that a record is believed about.
struct BuildPlaces {
  std::filesystem::path site_root;      // settled (files::settled_site_root)
  std::vector<std::string> output_dir;  // the output folder's components below the root
  std::vector<std::string> cache_dir;   // the renderer cache folder's components below the root
  std::filesystem::path workspace_base; // absolute, where session folders are made; may be empty
};

// Removes what builds of the site that no longer run named in their records,
// and deletes each record whose things are all settled; a record that still
// names something that could not be removed, or a backup that must stay,
// stays. `output_whole` says that a complete output stands at the output
// folder now (a full build has just put it there), so that any backup of a
// previous one may go. The folder of the records goes when it is left empty,
// and ".zarvo" with it when that is empty too. Failures leave things for the
// next build; none is reported.
void remove_what_ended_builds_left(const BuildPlaces &places, bool output_whole = false);

// The folder of the records below a site root.
std::filesystem::path build_records_folder(const std::filesystem::path &site_root);

} // namespace zarvo::cleanup
