#include "src/files/build_record.h"

#include "lib/ascii/ascii.h"
#include "src/diagnostics/invariant.h"
#include "src/files/detail/record_format.h"
#include "src/files/hold.h"
#include "src/files/last_removals.h"
#include "src/files/layout.h"
#include "src/files/system_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

namespace zarvo::files {
namespace {

namespace fs = std::filesystem;
using namespace detail;

// Attempts at making the record where another build may remove the empty
// folders that hold it at the same moment.
constexpr int record_attempts = 8;

constexpr int record_folder_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

void random_id(char (&id)[record_id_length + 1]) {
  std::random_device device;
  const std::uint64_t value = (std::uint64_t{device()} << 32) | device();
  std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(value));
}

// The folder `name` in `parent`, made when missing, never through a link.
Descriptor make_folder_at(int parent, const char *name) {
  if (::mkdirat(parent, name, 0777) != 0 && errno != EEXIST) {
    return Descriptor();
  }
  return Descriptor(::openat(parent, name, record_folder_flags));
}

} // namespace

BuildRecord::BuildRecord(fs::path site_root) : site_root_(std::move(site_root)) {
  if (site_root_ != settled_site_root(site_root_)) {
    diagnostics::invariant_broken("a build record's site root is settled");
  }
  random_id(id_);
}

BuildRecord::~BuildRecord() {
  if (!file_.valid()) {
    return;
  }
  unregister_record(this);
  if (unsettled_.load() == 0) {
    delete_file();
  }
}

void BuildRecord::delete_file() noexcept {
  ::unlinkat(folder_.get(), id_, 0);
  remove_record_folders_if_empty(root_.get(), state_.get());
}

void BuildRecord::end(bool wait) noexcept {
  if (wait) {
    mutex_.lock();
  } else if (!mutex_.try_lock()) {
    return;
  }
  // The mutex stays taken: nothing more is named before the process ends.
  if (file_.valid() && unsettled_.load() == 0) {
    delete_file();
  }
}

bool BuildRecord::open() {
  tried_ = true;
  root_ = Descriptor(::open(site_root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!root_.valid()) {
    return false;
  }
  for (int attempt = 0; attempt < record_attempts; ++attempt) {
    state_ = make_folder_at(root_.get(), state_folder_name);
    if (!state_.valid()) {
      return false; // not writable, or a link: records are read only from a folder of the site's
    }
    folder_ = make_folder_at(state_.get(), records_folder_name);
    if (!folder_.valid()) {
      if (errno == ENOENT) {
        continue;
      }
      return false;
    }
    Descriptor fd(
        ::openat(folder_.get(), id_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.valid()) {
      if (errno == ENOENT) {
        continue;
      }
      return false;
    }
    if (!hold_new(fd.get(), folder_.get(), id_)) {
      random_id(id_); // a clean-up took the new file for a dead build's
      continue;
    }
    if (write_all(fd.get(), record_header)) {
      ::unlinkat(folder_.get(), id_, 0);
      return false;
    }
    file_ = std::move(fd);
    register_record(this);
    return true;
  }
  return false;
}

std::string_view BuildRecord::relative(std::string_view path) const {
  // Paths below the site root are kept relative to it, so that a record
  // still names the right things once the site has moved.
  std::string_view root = site_root_.native();
  if (root.ends_with('/')) {
    root.remove_suffix(1); // the file system's root
  }
  if (path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/') {
    path.remove_prefix(root.size() + 1);
  }
  return path;
}

void BuildRecord::add(char kind, std::string_view first, std::string_view second, bool below_root) {
  unsettled_.fetch_add(1);
  const std::lock_guard lock(mutex_);
  if (!tried_) {
    open();
  }
  if (!file_.valid()) {
    return;
  }
  std::string entry(1, kind);
  entry += below_root ? relative(first) : first;
  entry += '\0';
  if (kind == backup_entry) {
    entry += second;
    entry += '\0';
  }
  // A record that cannot take the entry leaves the thing unnamed, as where
  // no record could be made.
  (void)write_all(file_.get(), entry);
}

void BuildRecord::add_file(const fs::path &path) {
  add(file_entry, path.native(), {});
}

void BuildRecord::add_folder(const fs::path &path) {
  add(folder_entry, path.native(), {});
}

void BuildRecord::add_session_folder(const fs::path &path) {
  add(folder_entry, path.native(), {}, false);
}

void BuildRecord::add_backup(const fs::path &backup, const struct stat &whole) {
  add(backup_entry, backup.native(), identity_text(whole));
}

void BuildRecord::add_in_place(const fs::path &path) {
  add(in_place_entry, path.native(), {});
}

void BuildRecord::settle() noexcept {
  if (unsettled_.fetch_sub(1) <= 0) {
    diagnostics::invariant_broken("a build record settles only what it named");
  }
}

bool is_lower_hex(std::string_view text, std::size_t length) {
  return text.size() == length && std::ranges::all_of(text, [](char c) {
           return ascii::is_digit(c) || (c >= 'a' && c <= 'f');
         });
}

std::string BuildRecord::temporary_name() {
  const std::lock_guard lock(mutex_);
  // The record is made first: its name, which the temporary carries, may
  // change while it is made.
  if (!tried_) {
    open();
  }
  return std::string(temporary_prefix) + id_ + "-" + std::to_string(temporaries_++);
}

} // namespace zarvo::files
