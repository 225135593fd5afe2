#include "src/output/publish.h"

#include "lib/utf8/utf8.h"
#include "src/cleanup/hold.h"
#include "src/cleanup/last_removals.h"
#include "src/cleanup/mounts.h"
#include "src/errors/io_text.h"
#include "src/files/below_root.h"
#include "src/files/identity.h"
#include "src/files/system_io.h"
#include "src/output/detail/io_error.h"
#include "src/output/detail/publish_ops.h"
#include "src/output/files.h"
#include "src/output/marker.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <span>

namespace zarvo::output {

namespace {

namespace fs = std::filesystem;
using detail::PublishOps;
using detail::PublishStep;
using errors::IoText;
using errors::OutputError;
using Result = std::expected<void, OutputError>;

// Documents go into the staging folder in runs of about this many bytes
// rather than one at a time between renders: back to back, the writes and
// the renders each keep their caches warm, and a run is small beside the
// site model that rendering holds anyway.
constexpr std::size_t write_batch_bytes = std::size_t{1} << 24;

using detail::HeldFolder;
using detail::io_error;
using detail::SiblingName;
using files::Descriptor;

std::array<const CopiedFileSet *, 3> in_order(const CopiedSets &sets) {
  return {&sets.assets, &sets.deploy, &sets.licenses};
}

// The way from the site root to the output folder: its parent, reached one
// folder at a time and never through a link, and held open. Publication
// acts on the output folder and beside it only through that descriptor, so
// that a link put on the way after the check is never followed.
struct OutputWay {
  fs::path site_root;
  std::vector<std::string_view> names; // the output folder's components below the root
  fs::path out;
  Descriptor folder;       // the deepest folder reached on the way to the parent
  std::size_t reached = 0; // how many of the parent's folders exist and are reached

  bool complete() const { return reached + 1 == names.size(); }
  std::string name() const { return std::string(names.back()); }
  // The path of the step `at` on the way.
  fs::path step(std::size_t at) const {
    fs::path path = site_root;
    for (std::size_t index = 0; index <= at && index < names.size(); ++index) {
      path /= names[index];
    }
    return path;
  }
};

// Walks from the site root as far as the output folder's parent exists; a
// link on the way, the output folder itself included, is reported as one.
std::expected<OutputWay, OutputError> check_way(const fs::path &site_root,
                                                const OutputPath &output_dir) {
  OutputWay way{site_root, output_dir.components(), output_dir.below(site_root), {}, 0};
  const Descriptor top(::open(site_root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!top.valid()) {
    return std::unexpected(io_error(site_root, files::last_error()));
  }
  const std::span<const std::string_view> parents(way.names.data(), way.names.size() - 1);
  auto walked = files::walk_folders(top.get(), parents, false);
  if (!walked) {
    return std::unexpected(io_error(way.step(walked.error().at), walked.error().error));
  }
  if (walked->end == files::FolderWalk::End::link) {
    return std::unexpected(OutputError::OutputAncestorSymlink{way.step(walked->at)});
  }
  way.folder = std::move(walked->folder);
  way.reached = walked->at;
  struct stat info {};
  if (way.complete() &&
      ::fstatat(way.folder.get(), way.name().c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISLNK(info.st_mode)) {
    return std::unexpected(OutputError::OutputAncestorSymlink{way.out});
  }
  return way;
}

// The output folder's parent, its missing folders made first, as
// std::filesystem::create_directories would make them; Io naming `shown`,
// the folder whose making was asked for (the parent for a full build, the
// output folder for a quick one), wherever on the way the making failed.
std::expected<int, OutputError> make_way(OutputWay &way, const fs::path &shown) {
  for (; !way.complete(); ++way.reached) {
    const std::string name(way.names[way.reached]);
    if (::mkdirat(way.folder.get(), name.c_str(), 0777) != 0 && errno != EEXIST) {
      return std::unexpected(io_error(shown, files::last_error()));
    }
    auto next = files::open_folder_at(way.folder.get(), name.c_str());
    if (!next) {
      return std::unexpected(io_error(shown, next.error()));
    }
    way.folder = std::move(*next);
  }
  return way.folder.get();
}

// The output folder's state, examined from its parent; the folder examined
// is left open as `examined` where given.
std::expected<OutputDirectoryState, OutputError> inspect_output(const OutputWay &way,
                                                                Descriptor *examined = nullptr) {
  if (!way.complete()) {
    return OutputDirectoryState{way.out};
  }
  return inspect_output_directory_at(way.folder.get(), way.name(), way.out, examined);
}

Result check_reserved(const CopiedSets &sets) {
  for (const CopiedFileSet *set : in_order(sets)) {
    for (const OutputPath &path : set->copied_file_output_paths()) {
      if (is_reserved_output_path(path.text())) {
        return std::unexpected(OutputError::ReservedPath{path.text()});
      }
    }
  }
  return {};
}

// Every staging and backup name of the process takes the next number, so
// two publications in one process (the development server's rebuilds)
// never meet; the process id separates processes. This is the only state
// publication keeps, as the names require.
std::uint64_t next_sibling_number() {
  static std::atomic<std::uint64_t> counter{0};
  return counter.fetch_add(1);
}

// The name of a folder beside the output folder: "." + its name + `kind` +
// process id + "-" + number.
std::string sibling_name(const std::string &name, std::string_view kind) {
  return "." + name + std::string(kind) + std::to_string(::getpid()) + "-" +
         std::to_string(next_sibling_number());
}

// ---- quick branch ---------------------------------------------------------

std::expected<struct timespec, OutputError> modified(const fs::path &path, bool *missing) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const std::error_code error = files::last_error();
    if (missing && error == std::errc::no_such_file_or_directory) {
      *missing = true;
      return {};
    }
    return std::unexpected(OutputError::CopyMetadata{path, diagnostics::SystemError(error)});
  }
  return info.st_mtim;
}

bool earlier(const struct timespec &a, const struct timespec &b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

// Copies `path` of `set` when its source is strictly newer than the target.
Result refresh_copy(detail::OutputTree &tree, const CopiedFileSet &set, const OutputPath &path) {
  if (auto checked = check_output_target_links(tree, path); !checked) {
    return checked;
  }
  const fs::path &source = set.copied_file_source(path);
  const fs::path target = path.below(tree.root());
  auto source_time = modified(source, nullptr);
  if (!source_time) {
    return std::unexpected(std::move(source_time.error()));
  }
  bool missing = false;
  auto target_time = modified(target, &missing);
  if (!target_time) {
    return std::unexpected(std::move(target_time.error()));
  }
  if (!missing && !earlier(*target_time, *source_time)) {
    return {};
  }
  return copy_file_to_output(tree, source, path);
}

// Whether a quick build may write into the output folder in `state`.
Result may_write_in_place(const OutputDirectoryState &state) {
  if (state.marker == OutputMarkerState::Unrecognized) {
    return std::unexpected(OutputError::InvalidMarker{state.path, state.path / marker_name});
  }
  if (state.marker == OutputMarkerState::Missing && state.exists && !state.empty) {
    return std::unexpected(OutputError::UnmanagedOutput{state.path});
  }
  return {};
}

Result write_in_place(OutputWay way, std::vector<RenderedDocument> documents,
                      const CopiedSets &sets, cleanup::BuildRecord &record) {
  const fs::path &out = way.out;
  // The folder written into is the one examined.
  Descriptor folder;
  auto state = inspect_output(way, &folder);
  if (!state) {
    return std::unexpected(std::move(state.error()));
  }
  if (auto allowed = may_write_in_place(*state); !allowed) {
    return allowed;
  }
  auto parent = make_way(way, out);
  if (!parent) {
    return std::unexpected(std::move(parent.error()));
  }
  if (!folder.valid()) {
    const std::string name = way.name();
    if (::mkdirat(*parent, name.c_str(), 0777) != 0 && errno != EEXIST) {
      return std::unexpected(io_error(out, files::last_error()));
    }
    // Made here, or by another build a moment ago: examined as it is now.
    state = inspect_output_directory_at(*parent, name, out, &folder);
    if (!state) {
      return std::unexpected(std::move(state.error()));
    }
    if (auto allowed = may_write_in_place(*state); !allowed) {
      return allowed;
    }
  }
  const bool fresh = state->empty;
  // Folders already there are looked up before any is made.
  detail::OutputTree tree(out, std::move(folder), record);
  // The marker comes first, so that an interrupted first build leaves a
  // folder the next build recognises as its own.
  if (fresh) {
    if (auto marked = write_output_marker(tree); !marked) {
      return marked;
    }
  }
  for (const CopiedFileSet *set : in_order(sets)) {
    for (const OutputPath &path : set->copied_file_output_paths()) {
      if (auto copied = refresh_copy(tree, *set, path); !copied) {
        return copied;
      }
    }
  }
  for (RenderedDocument &document : documents) {
    if (auto written = write_output_document(tree, document.path, document.bytes, true); !written) {
      return written;
    }
    // Each document's bytes are released as soon as they are on disk.
    std::string().swap(document.bytes);
  }
  return {};
}

// ---- full branch ----------------------------------------------------------

struct Sibling {
  fs::path parent;
  std::string name;
};

std::expected<Sibling, OutputError> parent_and_name(const fs::path &out) {
  if (!out.has_parent_path()) {
    return std::unexpected(io_error(out, make_error_code(IoText::output_has_no_parent)));
  }
  const std::string name = out.filename().native();
  if (name.empty() || !utf8::is_valid(name)) {
    return std::unexpected(io_error(out, make_error_code(IoText::output_name_not_utf8)));
  }
  return Sibling{out.parent_path(), name};
}

constexpr int sibling_attempts = 32;

// A name for the backup of the output folder `out`, free beside it.
std::expected<std::string, OutputError> choose_backup(const SiblingName &out) {
  for (int attempt = 0; attempt < sibling_attempts; ++attempt) {
    std::string name = sibling_name(out.name, cleanup::backup_infix);
    struct stat info {};
    if (::fstatat(out.parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      return name; // nothing there, or nothing Zarvo could move over
    }
  }
  return std::unexpected(
      io_error(out.path.parent_path(), make_error_code(IoText::backup_names_exhausted)));
}

} // namespace

// The folder under a name of publication's beside the output folder, held
// from its making until publication ends: first the staging folder, then,
// once the swap has moved it into place, the previous output (under the
// staging name after an exchange, under the backup name after renames).
// Removed, while still held, when publication ends with something under
// that name; a failure of that removal is not reported, and the record
// keeps naming what is left for the next build. Its removal is prepared for
// a process that must end at once, too: publication names, makes and
// settles it, and acts on it, only in steps of its own
// (cleanup::LastRemoval), and the ending takes it only between them.
//
// The record is told which folder is the build's own under the name: the
// staging folder once it is made, and the previous output before the swap
// puts it there. What a name holds that the build did not make or move
// there (a name that was taken already, or something put in the output
// folder's place by someone else) is never the build's, whatever kills it.
class detail::StagingFolder {
public:
  StagingFolder(const PublishOps &ops, cleanup::BuildRecord &record, fs::path parent_path,
                int parent)
      : ops_(ops), record_(record), parent_path_(std::move(parent_path)), parent_(parent),
        last_(parent_, &record_) {}
  ~StagingFolder() { (void)remove(); }
  StagingFolder(const StagingFolder &) = delete;
  StagingFolder &operator=(const StagingFolder &) = delete;

  // Makes a new staging folder for the output folder `output_name`, named
  // in the record before it is made and held from the moment it is made. A
  // name that is taken, or that another build's clean-up took for
  // abandoned before it was held, is left, disowned in the record, and the
  // next name is tried. A folder made that could be neither held nor
  // removed again stays named in the record, for the next build.
  Result make(const std::string &output_name) {
    cleanup::LastRemoval::Step step = last_.step();
    for (int attempt = 0; attempt < sibling_attempts; ++attempt) {
      std::string name = sibling_name(output_name, cleanup::staging_infix);
      fs::path path = parent_path_ / name;
      const cleanup::BuildRecord::Entry entry = record_.add_folder(path);
      auto made = cleanup::make_held_folder(parent_, name.c_str());
      if (made) {
        held_ = std::move(*made);
        name_ = std::move(name);
        path_ = std::move(path);
        entry_ = entry;
        (void)step.hold(name_, held_.get());
        // Unmarked, the folder would outlive a kill: it goes with this
        // object, never written into.
        if (const std::error_code error = identify(held_)) {
          return std::unexpected(io_error(path_, error));
        }
        return {};
      }
      if (!made.error().left) {
        record_.settle(entry); // not made, or gone again: what is there is someone else's
      }
      if (made.error().error != std::errc::file_exists) {
        return std::unexpected(io_error(path, made.error().error));
      }
    }
    return std::unexpected(
        io_error(parent_path_, make_error_code(IoText::staging_names_exhausted)));
  }

  // Where the folder is now: the staging folder's path, or the backup's.
  const fs::path &path() const { return path_; }
  SiblingName at() const { return {path_, parent_, name_}; }
  const Descriptor &held() const { return held_; }
  // The record's entry for the name it is under now.
  cleanup::BuildRecord::Entry entry() const { return entry_; }

  // Tells the record that the folder open as `folder` is the build's own
  // under the name: the staging folder just made, or, before an exchange,
  // the previous output that it is about to put there. Within a step. The
  // error where the record cannot be told: nothing may then be put there.
  [[nodiscard]] std::error_code identify(const Descriptor &folder) {
    return record_.identify(entry_, folder.get());
  }

  // A step on what is under the name, during which publication writes into
  // it, renames, exchanges or removes it.
  cleanup::LastRemoval::Step step() { return last_.step(); }

  // The staging folder moved to the output folder within `step`: nothing is
  // left under its name.
  void moved_in(cleanup::LastRemoval::Step &step) {
    record_.disown(entry_);
    step.settled();
    gone_ = true;
  }

  // Within `step`, the swap put what was the output folder under `name`
  // beside it (the staging name after an exchange, the backup's after
  // renames), which `entry` of the record names: that is now the folder to
  // remove. It is `previous`, the folder that stood in the output folder's
  // place as the swap began, or, where another build published in the
  // instant between, that build's output, which goes as the previous output
  // would. Anything else (a folder without the marker, a link) was put in
  // the output folder's place in that instant by someone else: it is kept,
  // disowned in the record, and reported. An error where what is there
  // could not be held: it stays, named, for the next build.
  std::error_code now_under(cleanup::LastRemoval::Step &step, std::string name,
                            cleanup::BuildRecord::Entry entry, const Descriptor &previous) {
    path_ = parent_path_ / name;
    name_ = std::move(name);
    entry_ = entry;
    auto there = cleanup::hold_folder_at(parent_, name_.c_str());
    const bool folder = there || (there.error() != std::errc::not_a_directory &&
                                  there.error() != std::errc::too_many_symbolic_link_levels);
    if (!folder || (there && !files::same_file(there->get(), previous.get()) &&
                    !holds_output_marker(there->get()))) {
      record_.disown(entry_);
      step.settled();
      gone_ = true;
      return make_error_code(IoText::foreign_previous_output);
    }
    if (!there) {
      step.left();
      gone_ = true;
      return there.error();
    }
    held_ = std::move(*there);
    if (!files::same_file(held_.get(), previous.get())) {
      if (const std::error_code error = identify(held_)) {
        step.left();
        gone_ = true;
        return error;
      }
    }
    (void)step.hold(name_, held_.get());
    return {};
  }

  // Removes what is under the name now. After a failure, what is left stays
  // for the next build.
  std::error_code remove() {
    if (gone_ || !held_.valid()) {
      return {};
    }
    cleanup::LastRemoval::Step step = last_.step();
    const std::error_code error = ops_.remove(HeldFolder{at(), held_.get()});
    gone_ = true;
    if (error) {
      step.left();
    } else {
      record_.disown(entry_);
      step.settled();
    }
    return error;
  }

private:
  const PublishOps &ops_;
  cleanup::BuildRecord &record_;
  fs::path parent_path_;
  int parent_;
  cleanup::LastRemoval last_;
  std::string name_;
  fs::path path_;
  cleanup::BuildRecord::Entry entry_;
  Descriptor held_;
  bool gone_ = false;
};

namespace {

using detail::StagingFolder;

// What stands in the output folder's place as the swap begins, held: the
// folder that the check examined (kept open since, so that it is known
// by its identity whatever was renamed meanwhile), or an output that
// another build has published there since; none where nothing is there.
// Anything else was put there by someone else while the build ran: it is
// left where it stands and refused as the check refuses it, so that
// nothing is published and nothing of theirs moves.
std::expected<Descriptor, OutputError> judge_output_place(const SiblingName &out,
                                                          const Descriptor &checked) {
  struct stat status {};
  if (::fstatat(out.parent, out.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) {
      return Descriptor();
    }
    return std::unexpected(io_error(out.path, files::last_error()));
  }
  // A link is refused as the check refuses it, as the last step of the way.
  if (S_ISLNK(status.st_mode)) {
    return std::unexpected(OutputError::OutputAncestorSymlink{out.path});
  }
  if (!S_ISDIR(status.st_mode)) {
    return std::unexpected(OutputError::OutputNotDirectory{out.path});
  }
  auto held = cleanup::hold_folder_at(out.parent, out.name.c_str());
  if (!held) {
    return std::unexpected(io_error(out.path, held.error()));
  }
  if (checked.valid() && files::same_file(held->get(), checked.get())) {
    return std::move(*held);
  }
  auto marker = output_marker_state(held->get(), out.path);
  if (!marker) {
    return std::unexpected(std::move(marker.error()));
  }
  switch (*marker) {
  case OutputMarkerState::Valid:
    return std::move(*held);
  case OutputMarkerState::Unrecognized:
    return std::unexpected(OutputError::InvalidMarker{out.path, out.path / marker_name});
  case OutputMarkerState::Missing:
    break;
  }
  return std::unexpected(OutputError::UnmanagedOutput{out.path});
}

// Once the swap has put the new output in place, and `kept` says whether
// the previous output could be held where the swap put it, its removal;
// PublishedWithBackup where it stays there.
Result remove_previous(const PublishOps &ops, const SiblingName &out, StagingFolder &staging,
                       std::error_code kept) {
  if (!kept) {
    ops.reached(PublishStep::swapped);
    kept = staging.remove();
  }
  if (kept) {
    return std::unexpected(
        OutputError::PublishedWithBackup{out.path, staging.path(), diagnostics::SystemError(kept)});
  }
  return {};
}

// Moves the previous output aside, the staging folder in, and removes the
// previous output; puts it back when the staging folder cannot move in.
// Between the two renames there is no output folder. The backup is named
// in the record with the staging folder's identity, and its own: a kill in
// between leaves the next build to put the backup back where the output
// folder is missing, and to remove it once the staging folder stands
// there. The two renames are one step: a stop between them waits until the
// output folder is back or new.
Result swap_by_renames(const PublishOps &ops, const SiblingName &out, StagingFolder &staging,
                       const Descriptor &previous, cleanup::BuildRecord &record) {
  auto backup_name = choose_backup(out);
  if (!backup_name) {
    return std::unexpected(std::move(backup_name.error()));
  }
  const SiblingName backup{out.path.parent_path() / *backup_name, out.parent, *backup_name};
  struct stat whole {};
  if (::fstat(staging.held().get(), &whole) != 0) {
    return std::unexpected(io_error(staging.path(), files::last_error()));
  }
  std::error_code kept;
  {
    cleanup::LastRemoval::Step step = staging.step();
    const cleanup::BuildRecord::Entry entry = record.add_backup(backup.path, whole);
    if (const std::error_code error = record.identify(entry, previous.get())) {
      record.settle(entry);
      return std::unexpected(io_error(out.path, error));
    }
    if (auto error = ops.rename(out, backup)) {
      record.settle(entry);
      return std::unexpected(io_error(out.path, error));
    }
    ops.reached(PublishStep::previous_aside);
    if (auto error = ops.rename(staging.at(), out)) {
      if (auto restore = ops.rename(backup, out)) {
        return std::unexpected(OutputError::Restore{out.path, diagnostics::SystemError(restore)});
      }
      record.settle(entry);
      return std::unexpected(io_error(staging.path(), error));
    }
    record.settle(staging.entry()); // nothing is left under the staging name
    kept = staging.now_under(step, backup.name, entry, previous);
  }
  return remove_previous(ops, out, staging, kept);
}

// Exchanges the staging folder and `previous`, what stands in the output
// folder's place, in one step, so that the output folder never disappears
// for a server reading it; the previous output ends under the staging
// name. Where the exchange is refused (a kernel or file system without
// it), the two renames do the swap.
Result swap(const PublishOps &ops, const SiblingName &out, StagingFolder &staging,
            const Descriptor &previous, cleanup::BuildRecord &record) {
  const SiblingName staged = staging.at();
  bool exchanged = false;
  std::error_code kept;
  {
    cleanup::LastRemoval::Step step = staging.step();
    if (const std::error_code error = staging.identify(previous)) {
      return std::unexpected(io_error(out.path, error));
    }
    if (!ops.exchange(staged, out)) {
      exchanged = true;
      kept = staging.now_under(step, staged.name, staging.entry(), previous);
    }
  }
  if (!exchanged) {
    return swap_by_renames(ops, out, staging, previous, record);
  }
  return remove_previous(ops, out, staging, kept);
}

const PublishOps &system_ops() {
  static const PublishOps ops;
  return ops;
}

} // namespace

Result publish_in_place(const fs::path &site_root, const OutputPath &output_dir,
                        std::vector<RenderedDocument> documents, CopiedSets sets,
                        cleanup::BuildRecord &record) {
  auto way = check_way(site_root, output_dir);
  if (!way) {
    return std::unexpected(std::move(way.error()));
  }
  if (auto checked = check_reserved(sets); !checked) {
    return checked;
  }
  return write_in_place(std::move(*way), std::move(documents), sets, record);
}

StagedOutput::StagedOutput(const fs::path &site_root, const OutputPath &output_dir,
                           bool clean_output, CopiedSets sets, cleanup::BuildRecord &record)
    : StagedOutput(system_ops(), site_root, output_dir, clean_output, sets, record) {}

StagedOutput::StagedOutput(const PublishOps &ops, const fs::path &site_root,
                           const OutputPath &output_dir, bool clean_output, CopiedSets sets,
                           cleanup::BuildRecord &record)
    : ops_(ops), site_root_(site_root), output_dir_(output_dir), out_(output_dir.below(site_root)),
      clean_output_(clean_output), sets_(sets), record_(record) {}

StagedOutput::~StagedOutput() {
  tree_.reset(); // its folders are closed before the staging folder goes
}

// Everything up to the documents: the checks, the staging folder, and the
// copied sets, which come first in the staging folder.
Result StagedOutput::open() {
  auto way = check_way(site_root_, output_dir_);
  if (!way) {
    return std::unexpected(std::move(way.error()));
  }
  if (auto checked = check_reserved(sets_); !checked) {
    return checked;
  }
  auto state = inspect_output(*way, &checked_);
  if (!state) {
    return std::unexpected(std::move(state.error()));
  }
  if (state->marker == OutputMarkerState::Unrecognized && !clean_output_) {
    return std::unexpected(OutputError::InvalidMarker{out_, out_ / marker_name});
  }
  if (state->marker == OutputMarkerState::Missing && state->exists && !state->empty &&
      !clean_output_) {
    return std::unexpected(OutputError::UnmanagedOutput{out_});
  }
  // The previous output goes as a whole: whatever is mounted inside would
  // go with it, so nothing changes.
  if (state->exists) {
    if (auto mount = cleanup::first_mount_below(out_)) {
      return std::unexpected(
          io_error(std::move(*mount), make_error_code(IoText::mount_below_output)));
    }
  }
  auto sibling = parent_and_name(out_);
  if (!sibling) {
    return std::unexpected(std::move(sibling.error()));
  }
  if (auto parent = make_way(*way, sibling->parent); !parent) {
    return std::unexpected(std::move(parent.error()));
  }
  parent_ = std::move(way->folder);
  staging_ = std::make_unique<StagingFolder>(ops_, record_, sibling->parent, parent_.get());
  if (auto made = staging_->make(sibling->name); !made) {
    return made;
  }
  // The staging folder was just made: every folder in it is made here.
  tree_.emplace(staging_->path(),
                files::Descriptor(::fcntl(staging_->held().get(), F_DUPFD_CLOEXEC, 0)));
  for (const CopiedFileSet *set : in_order(sets_)) {
    for (const OutputPath &path : set->copied_file_output_paths()) {
      const cleanup::LastRemoval::Step step = staging_->step();
      if (auto copied = copy_file_to_output(*tree_, set->copied_file_source(path), path); !copied) {
        return copied;
      }
    }
  }
  return {};
}

void StagedOutput::add(const OutputPath &path, std::string_view bytes) {
  if (!opened_) {
    opened_ = true;
    status_ = open();
  }
  if (!status_) {
    return;
  }
  // A copy sized to the document: the renderer's own buffer has room to
  // spare, and a run of such buffers would hold far more than its bytes.
  held_.push_back({path, std::string(bytes)});
  held_bytes_ += bytes.size();
  if (held_bytes_ >= write_batch_bytes) {
    write_held();
  }
}

void StagedOutput::write_held() {
  const cleanup::LastRemoval::Step step = staging_->step();
  for (const RenderedDocument &document : held_) {
    status_ = write_output_document(*tree_, document.path, document.bytes, false);
    if (!status_) {
      break;
    }
  }
  held_.clear();
  held_bytes_ = 0;
}

Result StagedOutput::publish() {
  if (!opened_) {
    opened_ = true;
    status_ = open();
  }
  if (status_) {
    write_held();
  }
  if (!status_) {
    return std::move(status_);
  }
  {
    const cleanup::LastRemoval::Step step = staging_->step();
    if (auto marked = write_output_marker(*tree_); !marked) {
      return marked;
    }
    tree_.reset();
  }
  ops_.reached(PublishStep::staged);
  return swap_in();
}

Result StagedOutput::swap_in() {
  const SiblingName out{out_, parent_.get(), out_.filename().native()};
  auto standing = judge_output_place(out, checked_);
  if (!standing) {
    return std::unexpected(std::move(standing.error()));
  }
  if (standing->valid()) {
    return swap(ops_, out, *staging_, *standing, record_);
  }
  cleanup::LastRemoval::Step step = staging_->step();
  if (auto failed = ops_.rename(staging_->at(), out)) {
    return std::unexpected(io_error(staging_->path(), failed));
  }
  staging_->moved_in(step);
  return {};
}

} // namespace zarvo::output
