#include "src/output/publish.h"

#include "lib/utf8/utf8.h"
#include "src/allocator/last_step.h"
#include "src/errors/io_text.h"
#include "src/files/hold.h"
#include "src/files/remove_tree.h"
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
#include <climits>
#include <cstdint>
#include <cstring>

namespace zarvo::output {

// A folder made by a build, with the descriptor that holds it.
struct detail::HeldFolder {
  std::filesystem::path path;
  files::Descriptor hold;
};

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

std::array<const CopiedFileSet *, 3> in_order(const CopiedSets &sets) {
  return {&sets.assets, &sets.deploy, &sets.licenses};
}

// The folders from the site root down to the output folder, which must not
// be links; the output folder itself is the last of them, so that a link
// there is reported as one on the way.
Result check_ancestors(const fs::path &site_root, const std::vector<std::string_view> &names) {
  auto link = first_link_below(site_root, names);
  if (!link) {
    return std::unexpected(std::move(link.error()));
  }
  if (*link) {
    return std::unexpected(OutputError::OutputAncestorSymlink{std::move(**link)});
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

// The names of the folders beside the output folder: "." + its name +
// this + process id + "-" + number.
constexpr std::string_view staging_infix = ".zarvo-staging-";
constexpr std::string_view backup_infix = ".zarvo-previous-";

fs::path sibling_path(const fs::path &parent, const std::string &name, std::string_view kind) {
  return parent / ("." + name + std::string(kind) + std::to_string(::getpid()) + "-" +
                   std::to_string(next_sibling_number()));
}

// ---- quick branch ---------------------------------------------------------

std::expected<struct timespec, OutputError> modified(const fs::path &path, bool *missing) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const std::error_code error(errno, std::system_category());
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
  if (auto checked = check_output_target_links(tree.root(), path); !checked) {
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

Result write_in_place(const fs::path &out, std::vector<RenderedDocument> documents,
                      const CopiedSets &sets, files::BuildRecord &record) {
  auto state = inspect_output_directory(out);
  if (!state) {
    return std::unexpected(std::move(state.error()));
  }
  if (state->marker == OutputMarkerState::Unrecognized) {
    return std::unexpected(OutputError::InvalidMarker{out, out / marker_name});
  }
  const bool fresh = !state->exists || state->empty;
  if (state->marker == OutputMarkerState::Missing && !fresh) {
    return std::unexpected(OutputError::UnmanagedOutput{out});
  }
  std::error_code error;
  fs::create_directories(out, error);
  if (error) {
    return std::unexpected(io_error(out, error));
  }
  // Folders already there are looked up before any is made.
  detail::OutputTree tree(out, record);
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

// A new staging folder, named in the record before it is made and held from
// the moment it is made. A name that another build's clean-up took for
// abandoned before it was held is left to that clean-up, and the next name
// is tried.
std::expected<HeldFolder, OutputError> create_staging(const Sibling &sibling,
                                                      files::BuildRecord &record) {
  for (int attempt = 0; attempt < sibling_attempts; ++attempt) {
    const fs::path staging = sibling_path(sibling.parent, sibling.name, staging_infix);
    record.add_folder(staging);
    if (::mkdir(staging.c_str(), 0777) != 0) {
      if (errno == EEXIST) {
        continue;
      }
      return std::unexpected(io_error(staging, {errno, std::system_category()}));
    }
    files::Descriptor hold(
        ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!hold.valid()) {
      if (errno == ENOENT) {
        continue; // already removed by such a clean-up
      }
      return std::unexpected(io_error(staging, {errno, std::system_category()}));
    }
    if (files::hold_new(hold.get(), AT_FDCWD, staging.c_str())) {
      return HeldFolder{staging, std::move(hold)};
    }
  }
  return std::unexpected(
      io_error(sibling.parent, make_error_code(IoText::staging_names_exhausted)));
}

std::expected<fs::path, OutputError> choose_backup(const Sibling &sibling) {
  for (int attempt = 0; attempt < sibling_attempts; ++attempt) {
    const fs::path backup = sibling_path(sibling.parent, sibling.name, backup_infix);
    struct stat info {};
    if (::stat(backup.c_str(), &info) != 0) {
      return backup; // nothing there, or nothing Zarvo could move over
    }
  }
  return std::unexpected(io_error(sibling.parent, make_error_code(IoText::backup_names_exhausted)));
}

// What removing the staging folder needs when memory has run out, made
// ready while memory is there: the folder it lies in, open, and its name.
// One staging folder at a time is prepared, which is all a build has.
struct PreparedRemoval {
  std::atomic<int> parent{-1};
  char name[NAME_MAX + 1] = {};
};

PreparedRemoval prepared_removal;

void remove_prepared_staging() noexcept {
  const int parent = prepared_removal.parent.exchange(-1);
  if (parent >= 0) {
    files::remove_tree_at(parent, prepared_removal.name);
  }
}

// False when it could not be prepared: the folder then stays behind when
// memory runs out, for the next build to remove.
bool prepare_staging_removal(const fs::path &staging) {
  const std::string name = staging.filename().native();
  if (name.size() >= sizeof prepared_removal.name || prepared_removal.parent.load() >= 0) {
    return false;
  }
  const int parent = ::open(staging.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) {
    return false;
  }
  std::memcpy(prepared_removal.name, name.c_str(), name.size() + 1);
  prepared_removal.parent.store(parent);
  allocator::set_last_step(remove_prepared_staging);
  return true;
}

void forget_staging_removal() {
  allocator::set_last_step(nullptr);
  if (const int parent = prepared_removal.parent.exchange(-1); parent >= 0) {
    ::close(parent);
  }
}

} // namespace

// The staging folder, held from its making until publication ends, and
// removed, while still held, when publication ends before it became the
// output folder; a failure of that removal is not reported. Its removal is
// prepared for the end of the process when memory runs out, too.
class detail::StagingFolder {
public:
  StagingFolder(const PublishOps &ops, HeldFolder folder)
      : ops_(ops), folder_(std::move(folder)), prepared_(prepare_staging_removal(folder_.path)) {}
  ~StagingFolder() {
    forget();
    if (!kept_) {
      ops_.remove_tree(folder_.path);
    }
  }
  StagingFolder(const StagingFolder &) = delete;
  StagingFolder &operator=(const StagingFolder &) = delete;

  const fs::path &path() const { return folder_.path; }
  void keep() {
    kept_ = true;
    forget();
  }

private:
  void forget() {
    if (prepared_) {
      prepared_ = false;
      forget_staging_removal();
    }
  }

  const PublishOps &ops_;
  HeldFolder folder_;
  bool prepared_;
  bool kept_ = false;
};

namespace {

using detail::StagingFolder;

// Removes the previous output, which the swap left at `old`.
Result remove_previous(const PublishOps &ops, const fs::path &out, const fs::path &old) {
  ops.reached(PublishStep::swapped);
  if (auto error = ops.remove_tree(old)) {
    return std::unexpected(
        OutputError::PublishedWithBackup{out, old, diagnostics::SystemError(error)});
  }
  return {};
}

// Moves the previous output aside, the staging folder in, and removes the
// previous output; puts it back when the staging folder cannot move in.
// Between the two renames there is no output folder.
Result swap_by_renames(const PublishOps &ops, const fs::path &out, StagingFolder &staging,
                       files::BuildRecord &record) {
  auto sibling = parent_and_name(out);
  if (!sibling) {
    return std::unexpected(std::move(sibling.error()));
  }
  auto backup = choose_backup(*sibling);
  if (!backup) {
    return std::unexpected(std::move(backup.error()));
  }
  // Until the new output is in place with its marker, the backup may be
  // the only complete copy of the site.
  record.add_folder_until(*backup, out / marker_name);
  if (auto error = ops.rename(out, *backup)) {
    return std::unexpected(io_error(out, error));
  }
  ops.reached(PublishStep::previous_aside);
  if (auto error = ops.rename(staging.path(), out)) {
    if (auto restore = ops.rename(*backup, out)) {
      return std::unexpected(OutputError::Restore{out, diagnostics::SystemError(restore)});
    }
    return std::unexpected(io_error(staging.path(), error));
  }
  staging.keep();
  return remove_previous(ops, out, *backup);
}

// Exchanges the staging folder and the output folder in one step, so that
// the output folder never disappears for a server reading it; the previous
// output ends under the staging name. Where the exchange is refused (a
// kernel or file system without it), the two renames do the swap.
Result swap(const PublishOps &ops, const fs::path &out, StagingFolder &staging,
            files::BuildRecord &record) {
  // The previous output is held while the swap moves it under the staging
  // or the backup name, until it is removed: no clean-up takes it
  // meanwhile.
  const files::Descriptor previous = files::hold_folder(out);
  if (ops.exchange(staging.path(), out)) {
    return swap_by_renames(ops, out, staging, record);
  }
  staging.keep();
  return remove_previous(ops, out, staging.path());
}

const PublishOps &system_ops() {
  static const PublishOps ops;
  return ops;
}

} // namespace

namespace detail {

std::error_code PublishOps::rename(const fs::path &from, const fs::path &to) const {
  std::error_code error;
  fs::rename(from, to, error);
  return error;
}

std::error_code PublishOps::exchange(const fs::path &a, const fs::path &b) const {
#ifdef RENAME_EXCHANGE
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) {
    return {};
  }
  return {errno, std::system_category()};
#else
  return std::make_error_code(std::errc::function_not_supported);
#endif
}

std::error_code PublishOps::remove_tree(const fs::path &dir) const {
  return remove_output_tree(dir);
}

} // namespace detail

Result publish_in_place(const fs::path &site_root, const OutputPath &output_dir,
                        std::vector<RenderedDocument> documents, CopiedSets sets,
                        files::BuildRecord &record) {
  const fs::path out = output_dir.below(site_root);
  if (auto checked = check_ancestors(site_root, output_dir.components()); !checked) {
    return checked;
  }
  if (auto checked = check_reserved(sets); !checked) {
    return checked;
  }
  return write_in_place(out, std::move(documents), sets, record);
}

StagedOutput::StagedOutput(const fs::path &site_root, const OutputPath &output_dir,
                           bool clean_output, CopiedSets sets, files::BuildRecord &record)
    : StagedOutput(system_ops(), site_root, output_dir, clean_output, sets, record) {}

StagedOutput::StagedOutput(const PublishOps &ops, const fs::path &site_root,
                           const OutputPath &output_dir, bool clean_output, CopiedSets sets,
                           files::BuildRecord &record)
    : ops_(ops), site_root_(site_root), output_dir_(output_dir), out_(output_dir.below(site_root)),
      clean_output_(clean_output), sets_(sets), record_(record) {}

StagedOutput::~StagedOutput() {
  tree_.reset(); // its folders are closed before the staging folder goes
}

// Everything up to the documents: the checks, the staging folder, and the
// copied sets, which come first in the staging folder.
Result StagedOutput::open() {
  if (auto checked = check_ancestors(site_root_, output_dir_.components()); !checked) {
    return checked;
  }
  if (auto checked = check_reserved(sets_); !checked) {
    return checked;
  }
  auto state = inspect_output_directory(out_);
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
  out_existed_ = state->exists;
  auto sibling = parent_and_name(out_);
  if (!sibling) {
    return std::unexpected(std::move(sibling.error()));
  }
  std::error_code error;
  fs::create_directories(sibling->parent, error);
  if (error) {
    return std::unexpected(io_error(sibling->parent, error));
  }
  auto created = create_staging(*sibling, record_);
  if (!created) {
    return std::unexpected(std::move(created.error()));
  }
  staging_ = std::make_unique<StagingFolder>(ops_, std::move(*created));
  // The staging folder was just made: every folder in it is made here.
  tree_.emplace(staging_->path());
  for (const CopiedFileSet *set : in_order(sets_)) {
    for (const OutputPath &path : set->copied_file_output_paths()) {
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
  if (auto marked = write_output_marker(*tree_); !marked) {
    return marked;
  }
  tree_.reset();
  ops_.reached(PublishStep::staged);
  return swap_in();
}

Result StagedOutput::swap_in() {
  if (out_existed_) {
    return swap(ops_, out_, *staging_, record_);
  }
  if (auto failed = ops_.rename(staging_->path(), out_)) {
    return std::unexpected(io_error(staging_->path(), failed));
  }
  staging_->keep();
  return {};
}

} // namespace zarvo::output
