#include "src/cleanup/build_record.h"

#include "lib/ascii/ascii.h"
#include "src/cleanup/detail/record_format.h"
#include "src/cleanup/hold.h"
#include "src/diagnostics/invariant.h"
#include "src/files/layout.h"
#include "src/files/system_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

namespace zarvo::cleanup {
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
files::Descriptor make_folder_at(int parent, const char *name) {
  if (::mkdirat(parent, name, 0777) != 0 && errno != EEXIST) {
    return files::Descriptor();
  }
  return files::Descriptor(::openat(parent, name, record_folder_flags));
}

} // namespace

BuildRecord::BuildRecord(fs::path site_root) : site_root_(std::move(site_root)) {
  if (site_root_ != files::settled_site_root(site_root_)) {
    diagnostics::invariant_broken("a build record's site root is settled");
  }
  random_id(id_);
  // A record the ending could not delete is never made.
  tried_ = !last_.valid();
}

BuildRecord::~BuildRecord() {
  const LastDeletion::Step step = last_.step();
  end();
}

void BuildRecord::delete_file() noexcept {
  ::unlinkat(folder_.get(), id_, 0);
  remove_record_folders_if_empty(root_.get(), state_.get());
}

void BuildRecord::end() noexcept {
  if (file_.valid() && !cut_short_ && unsettled_.load() == 0) {
    delete_file();
  }
}

bool BuildRecord::open() {
  tried_ = true;
  root_ = files::Descriptor(::open(site_root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!root_.valid()) {
    return false;
  }
  if (make_file()) {
    return true;
  }
  // The folders made on the way hold no record of this build's.
  if (state_.valid()) {
    remove_record_folders_if_empty(root_.get(), state_.get());
  }
  return false;
}

bool BuildRecord::make_file() {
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
    // Appended to, so that an entry cut away after a failed write leaves
    // no gap before the next.
    files::Descriptor fd(::openat(
        folder_.get(), id_, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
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
    if (files::write_all(fd.get(), record_header)) {
      ::unlinkat(folder_.get(), id_, 0);
      return false;
    }
    file_ = std::move(fd);
    size_ = record_header.size();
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

// Appends `text` whole, or nothing: what part of it was written goes, so
// that it never joins the next entry; where it cannot go, nothing more is
// written here and the record stays, its last entry cut short as by a kill.
bool BuildRecord::append(std::string_view text) {
  if (!file_.valid() || cut_short_) {
    return false;
  }
  if (!files::write_all(file_.get(), text)) {
    size_ += text.size();
    return true;
  }
  if (::ftruncate(file_.get(), static_cast<off_t>(size_)) != 0) {
    cut_short_ = true;
  }
  return false;
}

BuildRecord::Entry BuildRecord::add(char kind, std::string_view first, std::string_view second,
                                    bool below_root) {
  const LastDeletion::Step step = last_.step();
  unsettled_.fetch_add(1);
  if (!tried_) {
    open();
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
  if (!append(entry)) {
    return {};
  }
  return {things_++};
}

void BuildRecord::mark(char kind, Entry entry, std::string_view second) {
  if (entry.place < 0) {
    return;
  }
  const LastDeletion::Step step = last_.step();
  std::string text(1, kind);
  text += std::to_string(entry.place);
  text += '\0';
  if (kind == identity_mark) {
    text += second;
    text += '\0';
  }
  (void)append(text);
}

BuildRecord::Entry BuildRecord::add_file(const fs::path &path) {
  return add(file_entry, path.native(), {});
}

BuildRecord::Entry BuildRecord::add_folder(const fs::path &path) {
  return add(folder_entry, path.native(), {});
}

BuildRecord::Entry BuildRecord::add_session_folder(const fs::path &path) {
  return add(folder_entry, path.native(), {}, false);
}

BuildRecord::Entry BuildRecord::add_backup(const fs::path &backup, const struct stat &whole) {
  return add(backup_entry, backup.native(), identity_text(whole));
}

BuildRecord::Entry BuildRecord::add_in_place(const fs::path &path) {
  return add(in_place_entry, path.native(), {});
}

std::error_code BuildRecord::identify(Entry entry, int folder) {
  if (entry.place < 0) {
    return {};
  }
  struct stat status {};
  if (::fstat(folder, &status) != 0) {
    return files::last_error();
  }
  mark(identity_mark, entry, identity_text(status));
  return {};
}

void BuildRecord::disown(Entry entry) {
  mark(disowned_mark, entry, {});
}

void BuildRecord::settle() noexcept {
  if (unsettled_.fetch_sub(1) <= 0) {
    diagnostics::invariant_broken("a build record settles only what it named");
  }
}

void BuildRecord::settle(Entry entry) {
  const LastDeletion::Step step = last_.step();
  disown(entry);
  settle();
}

bool is_lower_hex(std::string_view text, std::size_t length) {
  return text.size() == length && std::ranges::all_of(text, [](char c) {
           return ascii::is_digit(c) || (c >= 'a' && c <= 'f');
         });
}

std::string BuildRecord::temporary_name() {
  const LastDeletion::Step step = last_.step();
  // The record is made first: its name, which the temporary carries, may
  // change while it is made.
  if (!tried_) {
    open();
  }
  return std::string(temporary_prefix) + id_ + "-" + std::to_string(temporaries_++);
}

} // namespace zarvo::cleanup
