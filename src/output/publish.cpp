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

// The one look at what stands in the output folder's place `out`, the
// entry `name` of the folder open as `parent`: its state, and the folder
// left open as `examined`. A link there is refused as the check of the way
// refuses one, as its last step.
std::expected<OutputDirectoryState, OutputError> look_at_output_place(int parent,
                                                                      const std::string &name,
                                                                      const fs::path &out,
                                                                      Descriptor &examined) {
  auto state = inspect_output_directory_at(parent, name, out, &examined);
  if (!state && std::holds_alternative<OutputError::OutputSymlink>(state.error().variant())) {
    return std::unexpected(OutputError::OutputAncestorSymlink{out});
  }
  return state;
}

// The output folder's state, looked at from its parent, where the way to
// it is complete; the folder is left open as `examined`.
std::expected<OutputDirectoryState, OutputError> inspect_output(const OutputWay &way,
                                                                Descriptor &examined) {
  if (!way.complete()) {
    return OutputDirectoryState{way.out};
  }
  return look_at_output_place(way.folder.get(), way.name(), way.out, examined);
}

// The one judgement of what stands in the output folder's place, made at
// every look at it: as publication begins, just before a full build's swap,
// and of whatever else the swap found there in the instant between. Nothing
// there, an empty folder, and an output under the marker may be replaced or
// written into: an empty folder holds nothing to lose. A folder under
// another marker, or holding files without one, only where `adopt` says
// that --clean-output adopts it.
Result judge_output_place(const OutputDirectoryState &state, bool adopt) {
  if (state.marker == OutputMarkerState::Unrecognized && !adopt) {
    return std::unexpected(OutputError::InvalidMarker{state.path, state.path / marker_name});
  }
  if (state.marker == OutputMarkerState::Missing && state.exists && !state.empty && !adopt) {
    return std::unexpected(OutputError::UnmanagedOutput{state.path});
  }
  return {};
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

// Writes into the output folder of `tree`, which was `fresh` (absent or
// empty) when examined: the marker first, then the copied files whose source
// is newer, then every document.
Result write_into(detail::OutputTree &tree, bool fresh, std::vector<RenderedDocument> &documents,
                  const CopiedSets &sets) {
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

Result write_in_place(OutputWay way, std::vector<RenderedDocument> documents,
                      const CopiedSets &sets, cleanup::BuildRecord &record) {
  const fs::path &out = way.out;
  // The folder written into is the one examined. A quick build adopts
  // nothing.
  Descriptor folder;
  auto state = inspect_output(way, folder);
  if (!state) {
    return std::unexpected(std::move(state.error()));
  }
  if (auto allowed = judge_output_place(*state, false); !allowed) {
    return allowed;
  }
  auto parent = make_way(way, out);
  if (!parent) {
    return std::unexpected(std::move(parent.error()));
  }
  const std::string name = way.name();
  if (!folder.valid()) {
    if (::mkdirat(*parent, name.c_str(), 0777) != 0 && errno != EEXIST) {
      return std::unexpected(io_error(out, files::last_error()));
    }
    // Made here, or by another build a moment ago: examined as it is now.
    state = look_at_output_place(*parent, name, out, folder);
    if (!state) {
      return std::unexpected(std::move(state.error()));
    }
    if (auto allowed = judge_output_place(*state, false); !allowed) {
      return allowed;
    }
  }
  // Folders already there are looked up before any is made.
  detail::OutputTree tree(out, std::move(folder), record);
  Result written = write_into(tree, state->empty, documents, sets);
  // A full build that swapped the output folder out meanwhile removes it,
  // and what this build wrote into it goes with it, or failed to be
  // written; the output that took its place may have been rendered before
  // the edits this build publishes, and hold files newer than them, which a
  // quick build would pass over.
  if (!files::still_named(tree.root_folder(), *parent, name.c_str())) {
    return std::unexpected(io_error(out, make_error_code(IoText::output_replaced)));
  }
  return written;
}

// ---- full branch ----------------------------------------------------------

// The output folder's name, its final component, which the staging and
// backup names beside it carry.
std::expected<std::string, OutputError> output_name(const fs::path &out) {
  if (!out.has_parent_path()) {
    return std::unexpected(io_error(out, make_error_code(IoText::output_has_no_parent)));
  }
  std::string name = out.filename().native();
  if (name.empty() || !utf8::is_valid(name)) {
    return std::unexpected(io_error(out, make_error_code(IoText::output_name_not_utf8)));
  }
  return name;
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

// The judgement of a full build's later look at `state`, with the folder
// that stands there open as `folder` (none where nothing stands there):
// --clean-output adopts only the folder that the first look examined, kept
// open as `first` since and known by its identity. A folder put in its
// place later is someone else's, and is replaced only where the judgement
// would replace it without adopting anything.
Result judge_later_look(const OutputDirectoryState &state, int folder, bool clean_output,
                        const Descriptor &first) {
  const bool examined_first = folder >= 0 && first.valid() && files::same_file(folder, first.get());
  return judge_output_place(state, clean_output && examined_first);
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
  // `clean_output` and `first` judge what the swap finds in the output
  // folder's place, as judge_later_look does; `first` outlives this.
  StagingFolder(const PublishOps &ops, cleanup::BuildRecord &record, fs::path parent_path,
                int parent, bool clean_output, const Descriptor &first)
      : ops_(ops), record_(record), parent_path_(std::move(parent_path)), parent_(parent),
        clean_output_(clean_output), first_(first), last_(parent_, &record_) {}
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

  // Whether the folder held is the one that `out` names: after the swap,
  // whether it brought the staging folder in, and not what someone put in
  // its place while the swap waited.
  bool named_by(const SiblingName &out) const {
    return files::still_named(held_.get(), out.parent, out.name.c_str());
  }

  // A step on what is under the name, during which publication writes into
  // it, renames, exchanges or removes it.
  cleanup::LastRemoval::Step step() { return last_.step(); }

  // Within `step`, nothing under the name is the build's any more: the
  // staging folder moved to the output folder, or someone moved it away
  // and what is there now is theirs.
  void disowned(cleanup::LastRemoval::Step &step) {
    record_.disown(entry_);
    step.settled();
    gone_ = true;
  }

  // Within `step`, the swap put what was the output folder under `name`
  // beside it (the staging name after an exchange, the backup's after
  // renames), which `entry` of the record names: that is now the folder to
  // remove. It is `previous`, the folder that stood in the output folder's
  // place as the swap began, or what took its place in the instant
  // between, judged as every look at the output folder's place judges
  // (judge_later_look): another build's output, or an empty folder, goes
  // as the previous output would. Anything else (a folder of someone's
  // files, a link) is kept, disowned in the record, and reported. An error
  // where what is there could not be held or marked: it stays, named, for
  // the next build.
  std::error_code now_under(cleanup::LastRemoval::Step &step, std::string name,
                            cleanup::BuildRecord::Entry entry, const Descriptor &previous) {
    path_ = parent_path_ / name;
    name_ = std::move(name);
    entry_ = entry;
    gone_ = true;
    auto there = cleanup::hold_folder_at(parent_, name_.c_str());
    if (!there && there.error() != std::errc::not_a_directory &&
        there.error() != std::errc::too_many_symbolic_link_levels) {
      step.left();
      return there.error();
    }
    const bool is_previous = there && files::same_file(there->get(), previous.get());
    if (!there || (!is_previous && !replaceable(there->get()))) {
      record_.disown(entry_);
      step.settled();
      return make_error_code(IoText::foreign_previous_output);
    }
    held_ = std::move(*there);
    if (!is_previous) {
      if (const std::error_code error = identify(held_)) {
        step.left();
        return error;
      }
    }
    (void)step.hold(name_, held_.get());
    gone_ = false;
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
  // Whether the folder open as `folder`, found under the name where the
  // previous output was expected, may be removed as the previous output.
  bool replaceable(int folder) const {
    const auto state = output_folder_state(folder, path_);
    return state && judge_later_look(*state, folder, clean_output_, first_);
  }

  const PublishOps &ops_;
  cleanup::BuildRecord &record_;
  fs::path parent_path_;
  int parent_;
  bool clean_output_;
  const Descriptor &first_;
  cleanup::LastRemoval last_;
  std::string name_;
  fs::path path_;
  cleanup::BuildRecord::Entry entry_;
  Descriptor held_;
  bool gone_ = false;
};

namespace {

using detail::StagingFolder;

// Once the swap has put the new output in place, and `previous_stays` says
// why the previous output could not be held where the swap put it, if it
// could not, its removal; PublishedWithBackup where it stays there.
Result remove_previous(const PublishOps &ops, const SiblingName &out, StagingFolder &staging,
                       std::error_code previous_stays) {
  if (!previous_stays) {
    ops.reached(PublishStep::swapped);
    previous_stays = staging.remove();
  }
  if (previous_stays) {
    return std::unexpected(OutputError::PublishedWithBackup{
        out.path, staging.path(), diagnostics::SystemError(previous_stays)});
  }
  return {};
}

// The report of a swap that brought in what someone put under the staging
// name while it waited, and moved that back there: it is theirs, and
// nothing was published. `undone` is the error of moving it back, where
// that failed.
Result staging_replaced(const SiblingName &out, const StagingFolder &staging,
                        std::error_code undone) {
  if (undone) {
    return std::unexpected(OutputError::Restore{out.path, diagnostics::SystemError(undone)});
  }
  return std::unexpected(io_error(staging.path(), make_error_code(IoText::staging_replaced)));
}

// Moves the previous output aside, the staging folder in, and removes the
// previous output; puts it back when the staging folder cannot move in, or
// when what moved in is not the staging folder. Between the two renames
// there is no output folder. The backup is named in the record with the
// staging folder's identity, and its own: a kill in between leaves the next
// build to put the backup back where the output folder is missing, and to
// remove it once the staging folder stands there. The two renames are one
// step: a stop between them waits until the output folder is back or new.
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
  std::error_code previous_stays;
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
    if (!staging.named_by(out)) {
      std::error_code undone = ops.rename(out, staging.at());
      if (!undone) {
        undone = ops.rename(backup, out);
      }
      staging.disowned(step);
      if (!undone) {
        record.settle(entry);
      }
      // Else the backup waits, named, for the next build.
      return staging_replaced(out, staging, undone);
    }
    record.settle(staging.entry()); // nothing is left under the staging name
    previous_stays = staging.now_under(step, backup.name, entry, previous);
  }
  return remove_previous(ops, out, staging, previous_stays);
}

// Exchanges the staging folder and `previous`, what stands in the output
// folder's place, in one step, so that the output folder never disappears
// for a server reading it; the previous output ends under the staging
// name. What the exchange brought in is not the staging folder where
// someone put another folder under its name while the exchange waited: it
// is exchanged back. Where the exchange is refused (a kernel or file
// system without it), the two renames do the swap.
Result swap(const PublishOps &ops, const SiblingName &out, StagingFolder &staging,
            const Descriptor &previous, cleanup::BuildRecord &record) {
  const SiblingName staged = staging.at();
  bool exchanged = false;
  std::error_code previous_stays;
  {
    cleanup::LastRemoval::Step step = staging.step();
    if (const std::error_code error = staging.identify(previous)) {
      return std::unexpected(io_error(out.path, error));
    }
    if (!ops.exchange(staged, out)) {
      exchanged = true;
      if (!staging.named_by(out)) {
        const std::error_code undone = ops.exchange(staged, out);
        // Under the staging name now: theirs, or, where that failed, the
        // previous output, which is kept for them to put back.
        staging.disowned(step);
        return staging_replaced(out, staging, undone);
      }
      previous_stays = staging.now_under(step, staged.name, staging.entry(), previous);
    }
  }
  if (!exchanged) {
    return swap_by_renames(ops, out, staging, previous, record);
  }
  return remove_previous(ops, out, staging, previous_stays);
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
  auto state = inspect_output(*way, first_);
  if (!state) {
    return std::unexpected(std::move(state.error()));
  }
  if (auto allowed = judge_output_place(*state, clean_output_); !allowed) {
    return allowed;
  }
  // The previous output goes as a whole: whatever is mounted inside would
  // go with it, so nothing changes.
  if (state->exists) {
    if (auto mount = cleanup::first_mount_below(out_)) {
      return std::unexpected(
          io_error(std::move(*mount), make_error_code(IoText::mount_below_output)));
    }
  }
  auto name = output_name(out_);
  if (!name) {
    return std::unexpected(std::move(name.error()));
  }
  if (auto parent = make_way(*way, out_.parent_path()); !parent) {
    return std::unexpected(std::move(parent.error()));
  }
  parent_ = std::move(way->folder);
  staging_ = std::make_unique<StagingFolder>(ops_, record_, out_.parent_path(), parent_.get(),
                                             clean_output_, first_);
  if (auto made = staging_->make(*name); !made) {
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

// The last look at the output folder's place, judged as the first was
// (judge_later_look), then the swap with what stands there, held; or, where
// nothing does, the staging folder renamed into place, and renamed back
// where what moved in is not the staging folder but what someone put under
// its name meanwhile. What is put in the output folder's place between the
// look that found nothing and the rename is looked at too, once.
Result StagedOutput::swap_in() {
  const SiblingName out{out_, parent_.get(), out_.filename().native()};
  for (int look = 0;; ++look) {
    Descriptor standing;
    auto state = look_at_output_place(out.parent, out.name, out.path, standing);
    if (!state) {
      return std::unexpected(std::move(state.error()));
    }
    if (auto allowed = judge_later_look(*state, standing.get(), clean_output_, first_); !allowed) {
      return allowed;
    }
    if (standing.valid()) {
      if (const std::error_code error = cleanup::hold_open_folder(standing.get())) {
        return std::unexpected(io_error(out.path, error));
      }
      return swap(ops_, out, *staging_, standing, record_);
    }
    cleanup::LastRemoval::Step step = staging_->step();
    if (auto failed = ops_.rename(staging_->at(), out)) {
      const bool put_there =
          failed == std::errc::file_exists || failed == std::errc::directory_not_empty;
      if (put_there && look == 0) {
        continue;
      }
      return std::unexpected(io_error(staging_->path(), failed));
    }
    if (!staging_->named_by(out)) {
      const std::error_code undone = ops_.rename(out, staging_->at());
      staging_->disowned(step);
      if (undone) {
        return std::unexpected(io_error(out.path, undone));
      }
      return staging_replaced(out, *staging_, {});
    }
    staging_->disowned(step);
    return {};
  }
}

} // namespace zarvo::output
