#include "src/cleanup/ended_builds.h"

#include "lib/ascii/ascii.h"
#include "src/cleanup/build_record.h"
#include "src/cleanup/detail/record_format.h"
#include "src/cleanup/hold.h"
#include "src/cleanup/removal.h"
#include "src/files/below_root.h"
#include "src/files/descriptor.h"
#include "src/files/path_components.h"
#include "src/files/system_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

namespace zarvo::cleanup {
namespace {

namespace fs = std::filesystem;
using namespace detail;

// ---- the shapes of what builds make ------------------------------------

bool is_digits(std::string_view text) {
  return !text.empty() && text.size() <= 20 &&
         std::ranges::all_of(text, [](char c) { return ascii::is_digit(c); });
}

bool is_letters_and_digits(std::string_view text, std::size_t length) {
  return text.size() == length &&
         std::ranges::all_of(text, [](char c) { return ascii::is_alphanumeric(c); });
}

// "<digits>-<digits>", as a process id and a counter.
bool is_two_numbers(std::string_view text, char between) {
  const std::size_t at = text.find(between);
  return at != std::string_view::npos && is_digits(text.substr(0, at)) &&
         is_digits(text.substr(at + 1));
}

bool is_quick_temporary(std::string_view name, std::string_view record_id) {
  if (!name.starts_with(temporary_prefix)) {
    return false;
  }
  name.remove_prefix(temporary_prefix.size());
  return name.size() > record_id.size() + 1 && name.starts_with(record_id) &&
         name[record_id.size()] == '-' && is_digits(name.substr(record_id.size() + 1));
}

bool is_cache_temporary(std::string_view name) {
  return is_lower_hex(name.substr(0, cache_key_length)) &&
         name.substr(cache_key_length).starts_with(cache_temporary_infix) &&
         is_two_numbers(name.substr(cache_key_length + cache_temporary_infix.size()), '-');
}

// "." + the output folder's name + `infix` + "<pid>-<n>"; `output_name`
// empty accepts any output folder's name.
bool is_sibling(std::string_view name, std::string_view infix, std::string_view output_name) {
  const std::size_t at = name.rfind(infix);
  if (!name.starts_with('.') || at == std::string_view::npos || at < 2 ||
      !is_two_numbers(name.substr(at + infix.size()), '-')) {
    return false;
  }
  return output_name.empty() || name.substr(1, at - 1) == output_name;
}

bool is_session(std::string_view name) {
  return name.starts_with(session_prefix) &&
         is_letters_and_digits(name.substr(session_prefix.size()), session_suffix_length);
}

// ---- reading a record ------------------------------------------------------

struct Entry {
  char kind = 0;
  std::string_view first;
  std::string_view second;
};

// The entries of a record held whole in memory, one after another.
class Entries {
public:
  explicit Entries(std::string_view text) : rest_(text) {}

  enum class Next { entry, end, malformed };
  // The next entry. A last entry cut short is the end: its maker was killed
  // before it made what it was naming.
  Next next(Entry &entry) {
    if (rest_.empty()) {
      return Next::end;
    }
    const char kind = rest_.front();
    const int fields =
        kind == backup_entry || kind == kept_until_entry || kind == identity_mark ? 2 : 1;
    if (kind != file_entry && kind != folder_entry && kind != in_place_entry &&
        kind != disowned_mark && fields == 1) {
      return Next::malformed;
    }
    const std::size_t first_end = rest_.find('\0', 1);
    const std::size_t second_end = first_end == std::string_view::npos || fields == 1
                                       ? first_end
                                       : rest_.find('\0', first_end + 1);
    if (second_end == std::string_view::npos) {
      return rest_.size() > longest_entry ? Next::malformed : Next::end;
    }
    entry.kind = kind;
    entry.first = rest_.substr(1, first_end - 1);
    entry.second = fields == 2 ? rest_.substr(first_end + 1, second_end - first_end - 1) : "";
    rest_.remove_prefix(second_end + 1);
    return Next::entry;
  }

private:
  std::string_view rest_;
};

bool is_mark(const Entry &entry) {
  return entry.kind == identity_mark || entry.kind == disowned_mark;
}

// An identity mark, kept as where its identity lies in the record's text.
struct IdentityMark {
  std::uint32_t place; // of its thing among the record's things
  std::uint32_t at;    // where its identity begins
};
static_assert(largest_record <= std::numeric_limits<std::uint32_t>::max());

// The most identities a build marks for one thing: the folder it made, the
// previous output its swap put there, and another build's output that took
// the previous one's place meanwhile, with one to spare. A record that
// marks more is no build's; so the marks kept of a record stay within the
// size of its text, however it was written.
constexpr std::uint8_t most_identities = 4;

// What the marks of a record say of one thing it names: which folders under
// its name are its build's own, and whether nothing there is any more.
struct Marks {
  std::string_view text; // the record's entries, where the identities lie
  std::span<const IdentityMark> identities;
  bool disowned = false;

  bool names(std::string_view identity) const {
    return std::ranges::any_of(identities, [&](const IdentityMark &mark) {
      return text.substr(mark.at, text.find('\0', mark.at) - mark.at) == identity;
    });
  }
};

// The marks of a record's things. A record of the first version has none,
// and its folders are taken as that version took them.
class RecordMarks {
public:
  RecordMarks(std::string_view text, bool marked) : text_(text), marked_(marked) {}

  bool marked() const { return marked_; }

  // A thing more is named.
  void thing() {
    identities_of_.push_back(0);
    disowned_.push_back(false);
  }
  std::uint64_t things() const { return identities_of_.size(); }

  // Adds `mark` (of the thing at `place`, named before it): false where it
  // is one identity too many.
  bool add(const Entry &mark, std::uint64_t place) {
    if (mark.kind == disowned_mark) {
      disowned_[place] = true;
      return true;
    }
    if (++identities_of_[place] > most_identities) {
      return false;
    }
    identities_.push_back({static_cast<std::uint32_t>(place),
                           static_cast<std::uint32_t>(mark.second.data() - text_.data())});
    return true;
  }

  // Once every mark is in: sorted by their things.
  void done() { std::ranges::stable_sort(identities_, {}, &IdentityMark::place); }

  // What is known of the thing at `place`: nothing for a record without
  // marks; no identity at all for a thing of a record with marks that
  // named none, whose making may have failed or been cut short by a kill.
  std::optional<Marks> at(std::uint64_t place) const {
    if (!marked_) {
      return std::nullopt;
    }
    const auto [first, last] = std::ranges::equal_range(
        identities_, static_cast<std::uint32_t>(place), {}, &IdentityMark::place);
    return Marks{text_, std::span(first, last), disowned_[place]};
  }

private:
  std::string_view text_;
  bool marked_;
  std::vector<std::uint8_t> identities_of_; // how many identities each thing has
  std::vector<bool> disowned_;
  std::vector<IdentityMark> identities_;
};

// The place a mark refers to, when it is a thing named before it.
std::optional<std::uint64_t> place_of(const Entry &mark, std::uint64_t things) {
  if (!is_digits(mark.first) || (mark.first.size() > 1 && mark.first.front() == '0')) {
    return std::nullopt;
  }
  std::uint64_t place = 0;
  for (const char digit : mark.first) {
    if (place > things) {
      return std::nullopt;
    }
    place = place * 10 + static_cast<std::uint64_t>(digit - '0');
  }
  if (place >= things) {
    return std::nullopt;
  }
  return place;
}

// ---- checking an entry ----------------------------------------------------

enum class Verdict { carry_out, elsewhere, malformed };

enum class Thing { quick_temporary, cache_temporary, in_place, staging, session, backup };

struct Checked {
  Verdict verdict = Verdict::malformed;
  Thing thing = Thing::quick_temporary;
};

// The components of a path relative to the site root, each a name of a
// folder entry; nothing for a path that is not one ("", ".", ".." or an
// empty component anywhere, or an absolute path).
std::optional<std::vector<std::string_view>> components_of(std::string_view path) {
  std::vector<std::string_view> names;
  if (path.empty() || path.front() == '/') {
    return std::nullopt;
  }
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string_view name = path.substr(at, end - at);
    if (!files::is_single_name(name)) {
      return std::nullopt;
    }
    names.push_back(name);
    at = end + 1;
  }
  return names;
}

bool starts_with(std::span<const std::string_view> names, const std::vector<std::string> &place) {
  return names.size() >= place.size() && std::equal(place.begin(), place.end(), names.begin());
}

bool is_place(std::span<const std::string_view> names, const std::vector<std::string> &place) {
  return names.size() == place.size() && starts_with(names, place);
}

// What one entry names, judged by its text alone against the places.
class EntryCheck {
public:
  EntryCheck(const BuildPlaces &places, std::string_view record_id)
      : places_(places), record_id_(record_id) {
    if (!places.output_dir.empty()) {
      output_name_ = places.output_dir.back();
      output_parent_.assign(places.output_dir.begin(), places.output_dir.end() - 1);
    }
  }

  Checked check(const Entry &entry) const {
    if (entry.kind == folder_entry && entry.first.starts_with('/')) {
      return session(entry.first);
    }
    const auto names = components_of(entry.first);
    if (!names) {
      return {};
    }
    const std::string_view name = names->back();
    const std::span<const std::string_view> folders(names->data(), names->size() - 1);
    switch (entry.kind) {
    case file_entry:
      if (is_quick_temporary(name, record_id_)) {
        return below_output(folders, Thing::quick_temporary);
      }
      if (is_cache_temporary(name) && is_place(folders, places_.cache_dir)) {
        return {Verdict::carry_out, Thing::cache_temporary};
      }
      return {};
    case in_place_entry:
      return below_output(folders, Thing::in_place);
    case folder_entry:
      return beside_output(folders, name, staging_infix, Thing::staging);
    case backup_entry:
      if (!is_two_numbers(entry.second, ':')) {
        return {};
      }
      return beside_output(folders, name, backup_infix, Thing::backup);
    case kept_until_entry: {
      const Checked checked = beside_output(folders, name, backup_infix, Thing::backup);
      if (checked.verdict != Verdict::carry_out) {
        return checked;
      }
      // What the backup waits for is this output's marker, or the backup
      // is not this output's: whatever else the second path names (another
      // file, a path out of the site, or none at all) passes it over.
      return {is_output_marker(entry.second) ? Verdict::carry_out : Verdict::elsewhere,
              Thing::backup};
    }
    default:
      return {};
    }
  }

private:
  Checked session(std::string_view path) const {
    const std::string_view name = path.substr(path.rfind('/') + 1);
    if (!is_session(name)) {
      return {};
    }
    const bool here = !places_.workspace_base.empty() &&
                      (places_.workspace_base / std::string(name)).native() == path;
    return {here ? Verdict::carry_out : Verdict::elsewhere, Thing::session};
  }

  bool is_output_marker(std::string_view path) const {
    const auto names = components_of(path);
    return names && names->back() == ".zarvo-output" &&
           is_place({names->data(), names->size() - 1}, places_.output_dir);
  }

  Checked below_output(std::span<const std::string_view> folders, Thing thing) const {
    const bool here = !places_.output_dir.empty() && starts_with(folders, places_.output_dir);
    return {here ? Verdict::carry_out : Verdict::elsewhere, thing};
  }

  Checked beside_output(std::span<const std::string_view> folders, std::string_view name,
                        std::string_view infix, Thing thing) const {
    if (!is_sibling(name, infix, {})) {
      return {};
    }
    const bool here = !places_.output_dir.empty() && is_place(folders, output_parent_) &&
                      is_sibling(name, infix, output_name_);
    return {here ? Verdict::carry_out : Verdict::elsewhere, thing};
  }

  const BuildPlaces &places_;
  std::string_view record_id_;
  std::string output_name_;
  std::vector<std::string> output_parent_;
};

// ---- carrying an entry out ------------------------------------------------

enum class Outcome { settled, stays };

// The folder reached from the folder open as `from` down `names`, never
// through a link, and with `one_file_system` never into another file
// system; an invalid descriptor where it is not reached. A step that is
// missing, a link, not a folder or on another file system ends the walk for
// good; another failure (no right to look) only for now.
struct Reached {
  files::Descriptor fd;
  bool gone_for_good = false; // not there, or not a way that is ever taken
};

Reached reach(int from, std::span<const std::string_view> names, bool one_file_system) {
  auto walked = files::walk_folders(from, names, one_file_system);
  if (!walked) {
    return {};
  }
  if (walked->end != files::FolderWalk::End::whole) {
    return {files::Descriptor(), true};
  }
  return {std::move(walked->folder), false};
}

// A regular file `name` of the folder open as `folder`, on its file system
// (and, with `one_link`, with no other name, which may lie anywhere): `act`
// on it, open as a path. Anything else there is not what was named, and
// stays.
template <typename Act> Outcome on_file(int folder, std::string_view name, bool one_link, Act act) {
  const std::string text(name);
  const files::Descriptor file(::openat(folder, text.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (!file.valid() || ::fstat(file.get(), &info) != 0) {
    return errno == ENOENT ? Outcome::settled : Outcome::stays;
  }
  struct stat place {};
  if (!S_ISREG(info.st_mode) || (one_link && info.st_nlink != 1) || ::fstat(folder, &place) != 0 ||
      info.st_dev != place.st_dev) {
    return Outcome::settled;
  }
  return act(file.get(), text.c_str()) ? Outcome::settled : Outcome::stays;
}

enum class Owner { anyone, this_user };

// Whether the folder open as `fd` is one that `marks` name as the build's
// own; with no marks at all (a record of the first version), any folder is.
bool is_ours(int fd, const Marks *marks) {
  if (marks == nullptr) {
    return true;
  }
  struct stat info {};
  return ::fstat(fd, &info) == 0 && marks->names(identity_text(info));
}

// A folder `name` of the folder open as `parent`, held by nobody (and, for
// Owner::this_user, owned by the user that runs this build), that `marks`
// name as the dead build's own: removed through the hold that takes it.
// One that a running build holds is that build's now; one on another file
// system, holding a mount, or another user's is not ours to empty, now or
// later. A folder that marks do not name is someone else's, except where
// its build named none: a kill came between the making and the mark, or
// the making failed, so the folder is removed only if it is empty, and
// nothing of anyone's goes with it.
Outcome remove_folder(int parent, const std::string &name, const Marks *marks,
                      Owner owner = Owner::anyone) {
  Abandoned taken = take_abandoned(parent, name.c_str(), S_IFDIR);
  switch (taken.found) {
  case Abandoned::Found::absent:
  case Abandoned::Found::held:
  case Abandoned::Found::other:
    return Outcome::settled;
  case Abandoned::Found::unusable:
    return Outcome::stays;
  case Abandoned::Found::taken:
    break;
  }
  if (owner == Owner::this_user) {
    struct stat info {};
    if (::fstat(taken.fd.get(), &info) != 0) {
      return Outcome::stays;
    }
    if (info.st_uid != ::geteuid()) {
      return Outcome::settled;
    }
  }
  if (!is_ours(taken.fd.get(), marks)) {
    if (marks->identities.empty()) {
      ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
    }
    return Outcome::settled;
  }
  const int error = remove_held_folder(parent, name.c_str(), taken.fd.get());
  return error == 0 || error == EXDEV ? Outcome::settled : Outcome::stays;
}

// Puts the backup `name` back as the missing output folder `output_name`,
// where it is the dead build's own.
Outcome restore(int parent, const std::string &name, const std::string &output_name,
                const Marks *marks) {
  Abandoned taken = take_abandoned(parent, name.c_str(), S_IFDIR);
  if (taken.found != Abandoned::Found::taken) {
    return taken.found == Abandoned::Found::unusable ? Outcome::stays : Outcome::settled;
  }
  if (!is_ours(taken.fd.get(), marks)) {
    return Outcome::settled;
  }
  struct stat place {};
  if (::fstat(parent, &place) != 0 ||
      files::check_same_file_system(taken.fd.get(), place.st_dev) != 0) {
    return Outcome::stays;
  }
  // The output folder was missing a moment ago.
  return files::rename_no_replace(parent, name.c_str(), parent, output_name.c_str())
             ? Outcome::stays
             : Outcome::settled;
}

class CarryOut {
public:
  CarryOut(const BuildPlaces &places, int root, bool output_whole)
      : places_(places), root_(root), output_whole_(output_whole) {}

  // Carries out `entry`, of whose thing `marks` say what they say (null
  // for a record without marks).
  Outcome carry_out(const Entry &entry, Thing thing, const Marks *marks) const {
    if (marks != nullptr && marks->disowned) {
      return Outcome::settled;
    }
    switch (thing) {
    case Thing::session:
      return session(entry.first, marks);
    case Thing::cache_temporary:
    case Thing::quick_temporary:
    case Thing::in_place:
      return file(entry.first, thing);
    case Thing::staging:
    case Thing::backup:
      return beside_output(entry, thing, marks);
    }
    return Outcome::stays;
  }

private:
  Outcome session(std::string_view path, const Marks *marks) const {
    const files::Descriptor base(
        ::open(places_.workspace_base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!base.valid()) {
      return errno == ENOENT ? Outcome::settled : Outcome::stays;
    }
    // The workspace folder is shared by every user of the machine: a
    // record names only a session of the user that runs the build.
    return remove_folder(base.get(), std::string(path.substr(path.rfind('/') + 1)), marks,
                         Owner::this_user);
  }

  Outcome file(std::string_view path, Thing thing) const {
    const std::vector<std::string_view> names = *components_of(path);
    const std::vector<std::string> &place =
        thing == Thing::cache_temporary ? places_.cache_dir : places_.output_dir;
    const std::vector<std::string_view> place_names(place.begin(), place.end());
    Reached reached = reach(root_, place_names, false);
    if (reached.fd.valid()) {
      reached =
          reach(reached.fd.get(),
                std::span(names).subspan(place.size(), names.size() - place.size() - 1), true);
    }
    if (!reached.fd.valid()) {
      return reached.gone_for_good ? Outcome::settled : Outcome::stays;
    }
    const int folder = reached.fd.get();
    // A file written in place has one name: through another, a record
    // would reach a file anywhere.
    const bool in_place = thing == Thing::in_place;
    return on_file(folder, names.back(), in_place, [&](int file, const char *name) {
      if (!in_place) {
        return remove_file_at(folder, name) == 0;
      }
      // Cut short, it is newer than its source: made older than any, it
      // is written again by the next quick build, and replaced by a full one.
      const struct timespec epoch[2] = {{0, 0}, {0, 0}};
      return ::utimensat(file, "", epoch, AT_EMPTY_PATH) == 0 || remove_file_at(folder, name) == 0;
    });
  }

  Outcome beside_output(const Entry &entry, Thing thing, const Marks *marks) const {
    const std::vector<std::string_view> names = *components_of(entry.first);
    const Reached parent = reach(root_, std::span(names).first(names.size() - 1), false);
    if (!parent.fd.valid()) {
      return parent.gone_for_good ? Outcome::settled : Outcome::stays;
    }
    const std::string name(names.back());
    if (thing == Thing::staging) {
      return remove_folder(parent.fd.get(), name, marks);
    }
    const std::string &output_name = places_.output_dir.back();
    struct stat output {};
    if (::fstatat(parent.fd.get(), output_name.c_str(), &output, AT_SYMLINK_NOFOLLOW) != 0) {
      return errno == ENOENT ? restore(parent.fd.get(), name, output_name, marks) : Outcome::stays;
    }
    const bool whole =
        output_whole_ || (entry.kind == backup_entry && entry.second == identity_text(output));
    return whole ? remove_folder(parent.fd.get(), name, marks) : Outcome::stays;
  }

  const BuildPlaces &places_;
  int root_;
  bool output_whole_;
};

// ---- records -------------------------------------------------------------

// The names in the folder open as `folder`, read before anything is
// removed, so that removals do not disturb the listing.
std::vector<std::string> names_in(int folder) {
  std::vector<std::string> names;
  DIR *listing = ::fdopendir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (listing == nullptr) {
    return names;
  }
  while (const dirent *entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      names.emplace_back(name);
    }
  }
  ::closedir(listing);
  return names;
}

// The marks of the entries `text`, when they name only what builds make
// and every mark speaks of a thing named before it, as a build marks it;
// nothing otherwise.
std::optional<RecordMarks> check_record(std::string_view text, const EntryCheck &check,
                                        bool marked) {
  RecordMarks marks(text, marked);
  Entries entries(text);
  Entry entry;
  for (;;) {
    switch (entries.next(entry)) {
    case Entries::Next::end:
      marks.done();
      return marks;
    case Entries::Next::malformed:
      return std::nullopt;
    case Entries::Next::entry:
      break;
    }
    if (!is_mark(entry)) {
      if (check.check(entry).verdict == Verdict::malformed) {
        return std::nullopt;
      }
      marks.thing();
      continue;
    }
    const auto place = place_of(entry, marks.things());
    if (!marks.marked() || !place ||
        (entry.kind == identity_mark && !is_two_numbers(entry.second, ':')) ||
        !marks.add(entry, *place)) {
      return std::nullopt;
    }
  }
}

// Carries out the record `text`, its first line and its entries: whether
// it may go. Every entry is checked before any is carried out.
bool carry_out_record(std::string_view text, const EntryCheck &check, const CarryOut &carry) {
  static_assert(record_header.size() == first_record_header.size());
  const bool marked = text.starts_with(record_header);
  if (!marked && !text.starts_with(first_record_header)) {
    // Cut before its first line, its maker named nothing yet; anything
    // else is no record of ours.
    return record_header.starts_with(text) || first_record_header.starts_with(text);
  }
  text.remove_prefix(record_header.size());
  const auto marks = check_record(text, check, marked);
  if (!marks) {
    return true; // someone else's: the record file alone goes
  }
  bool settled = true;
  std::uint64_t place = 0;
  Entries entries(text);
  Entry entry;
  while (entries.next(entry) == Entries::Next::entry) {
    if (is_mark(entry)) {
      continue;
    }
    const Checked checked = check.check(entry);
    if (checked.verdict == Verdict::carry_out) {
      const std::optional<Marks> of = marks->at(place);
      if (carry.carry_out(entry, checked.thing, of ? &*of : nullptr) == Outcome::stays) {
        settled = false;
      }
    }
    ++place;
  }
  return settled;
}

// Deals with the record `name` of the folder open as `folder`: false when
// it stays.
bool take_up_record(int folder, const std::string &name, const BuildPlaces &places,
                    const CarryOut &carry) {
  // Held while its things go, so that no other clean-up reads it too.
  const Abandoned taken = take_abandoned(folder, name.c_str(), S_IFREG);
  struct stat info {};
  if (taken.found != Abandoned::Found::taken || ::fstat(taken.fd.get(), &info) != 0 ||
      info.st_nlink != 1) {
    return false;
  }
  // Larger than any build writes: left as it is, unread, so that a record
  // that comes with a site holds no more memory than this.
  if (static_cast<std::uint64_t>(info.st_size) > largest_record) {
    return false;
  }
  // Read once, to its end: what is checked is what is carried out, whatever
  // is written to the file meanwhile, as the lock keeps away only those
  // that ask for it. A record that cannot be read whole is for the next
  // build, as is all it names.
  const auto text =
      files::read_all(taken.fd.get(), static_cast<std::size_t>(info.st_size), largest_record);
  if (!text || text->size() > largest_record ||
      !carry_out_record(*text, EntryCheck(places, name), carry)) {
    return false;
  }
  ::unlinkat(folder, name.c_str(), 0);
  return true;
}

} // namespace

fs::path build_records_folder(const fs::path &site_root) {
  return site_root / state_folder_name / records_folder_name;
}

void remove_what_ended_builds_left(const BuildPlaces &places, bool output_whole) {
  const files::Descriptor root(::open(places.site_root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!root.valid()) {
    return;
  }
  const files::Descriptor state(
      ::openat(root.get(), state_folder_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!state.valid()) {
    return;
  }
  const files::Descriptor folder(
      ::openat(state.get(), records_folder_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.valid()) {
    return;
  }
  const CarryOut carry(places, root.get(), output_whole);
  for (const std::string &name : names_in(folder.get())) {
    if (is_lower_hex(name, record_id_length)) {
      take_up_record(folder.get(), name, places, carry);
    }
  }
  remove_record_folders_if_empty(root.get(), state.get());
}

} // namespace zarvo::cleanup
