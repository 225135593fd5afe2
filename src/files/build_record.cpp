#include "src/files/build_record.h"

#include "src/files/hold.h"
#include "src/files/remove_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

namespace zarvo::files {
namespace {

namespace fs = std::filesystem;

// A record is this line, then one entry for each thing named: its kind
// and its path, each path ending in a NUL byte, which no path holds.
constexpr std::string_view record_header = "zarvo-build-record-v1\n";
constexpr char file_entry = 'f';
constexpr char folder_entry = 'd';
constexpr char folder_until_entry = 'u';

// Attempts at making the record where another build may remove the empty
// folders that hold it at the same moment.
constexpr int record_attempts = 8;

std::string random_id() {
  std::random_device device;
  const std::uint64_t value = (std::uint64_t{device()} << 32) | device();
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::optional<std::string> read_all(int fd) {
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::nullopt;
    }
    if (got == 0) {
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

// The names in the folder open as `folder`, read before anything is
// removed, so that removals do not disturb the listing.
std::vector<std::string> names_in(int folder) {
  std::vector<std::string> names;
  DIR *listing = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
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

// Removes the folder at `path` unless a running build holds it: then it is
// that build's, made under the same name after the ended build let it go.
// False when it is there and could not be removed.
bool remove_folder_unless_held(const fs::path &path) {
  const auto taken = take_abandoned(AT_FDCWD, path.c_str(), S_IFDIR);
  return !taken || !remove_tree(path);
}

bool remove_file(const fs::path &path) {
  // A folder there now is not the temporary that was named.
  return ::unlink(path.c_str()) == 0 || errno == ENOENT || errno == EISDIR;
}

bool is_file(const fs::path &path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The next path of `entries` (through its NUL), or nothing at the end or at
// an entry cut short.
std::optional<std::string_view> next_path(std::string_view &entries) {
  const std::size_t end = entries.find('\0');
  if (end == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view path = entries.substr(0, end);
  entries.remove_prefix(end + 1);
  return path;
}

// Removes what the entries name; false when something named stays.
bool remove_named(const fs::path &site_root, std::string_view entries) {
  bool all_gone = true;
  while (!entries.empty()) {
    const char kind = entries.front();
    entries.remove_prefix(1);
    const auto path = next_path(entries);
    if (!path) {
      break; // the write of the last entry was cut short: nothing was made
    }
    const fs::path named = site_root / *path;
    if (kind == file_entry) {
      all_gone = remove_file(named) && all_gone;
    } else if (kind == folder_entry) {
      all_gone = remove_folder_unless_held(named) && all_gone;
    } else if (kind == folder_until_entry) {
      const auto until = next_path(entries);
      if (!until) {
        break;
      }
      all_gone = is_file(site_root / *until) && remove_folder_unless_held(named) && all_gone;
    } else {
      return false; // not a record this version can read: keep it
    }
  }
  return all_gone;
}

// A record, or the start of one whose maker was stopped before it wrote
// its first line.
bool is_record(std::string_view text) {
  return text.starts_with(record_header) || record_header.starts_with(text);
}

// Removes the folder of the records and ".zarvo" above it, each only when
// it is empty. Another build may be making its record in them at this
// moment: it makes them again.
void remove_empty_folders(const fs::path &records) {
  if (::rmdir(records.c_str()) == 0) {
    ::rmdir(records.parent_path().c_str());
  }
}

} // namespace

fs::path build_records_folder(const fs::path &site_root) {
  return site_root / ".zarvo" / "builds";
}

BuildRecord::BuildRecord(fs::path site_root) : site_root_(std::move(site_root)), id_(random_id()) {}

BuildRecord::~BuildRecord() {
  if (!file_.valid()) {
    return;
  }
  const fs::path folder = build_records_folder(site_root_);
  ::unlink((folder / id_).c_str());
  file_ = Descriptor();
  remove_empty_folders(folder);
}

bool BuildRecord::open() {
  tried_ = true;
  const fs::path folder = build_records_folder(site_root_);
  const fs::path state = folder.parent_path();
  for (int attempt = 0; attempt < record_attempts; ++attempt) {
    if (::mkdir(state.c_str(), 0777) != 0 && errno != EEXIST) {
      return false;
    }
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
      if (errno == ENOENT) {
        continue;
      }
      return false;
    }
    const fs::path path = folder / id_;
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.valid()) {
      if (errno == ENOENT) {
        continue;
      }
      return false;
    }
    if (!hold_new(fd.get(), AT_FDCWD, path.c_str())) {
      id_ = random_id(); // a clean-up took the new file for a dead build's
      continue;
    }
    if (!write_all(fd.get(), record_header)) {
      ::unlink(path.c_str());
      return false;
    }
    file_ = std::move(fd);
    return true;
  }
  return false;
}

void BuildRecord::add(char kind, std::string_view first, std::string_view second) {
  const std::lock_guard lock(mutex_);
  if (!tried_) {
    open();
  }
  if (!file_.valid()) {
    return;
  }
  // Paths below the site root are kept relative to it, so that a record
  // still names the right things once the site has moved.
  const auto relative = [this](std::string_view path) {
    const std::string &root = site_root_.native();
    if (path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/') {
      path.remove_prefix(root.size() + 1);
    }
    return path;
  };
  std::string entry(1, kind);
  entry += relative(first);
  entry += '\0';
  if (kind == folder_until_entry) {
    entry += relative(second);
    entry += '\0';
  }
  // A record that cannot take the entry leaves the thing unnamed, as where
  // no record could be made.
  write_all(file_.get(), entry);
}

void BuildRecord::add_file(const fs::path &path) {
  add(file_entry, path.native(), {});
}

void BuildRecord::add_folder(const fs::path &path) {
  add(folder_entry, path.native(), {});
}

void BuildRecord::add_folder_until(const fs::path &path, const fs::path &keep_until) {
  add(folder_until_entry, path.native(), keep_until.native());
}

std::string BuildRecord::temporary_name() {
  const std::lock_guard lock(mutex_);
  return ".zarvo-part-" + id_ + "-" + std::to_string(temporaries_++);
}

void remove_what_ended_builds_left(const fs::path &site_root) {
  const Descriptor folder(
      ::open(build_records_folder(site_root).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) {
    return;
  }
  for (const std::string &name : names_in(folder.get())) {
    // Held while its things go, so that no other clean-up reads it too.
    const auto taken = take_abandoned(folder.get(), name.c_str(), S_IFREG);
    if (!taken) {
      continue;
    }
    const auto text = read_all(taken->get());
    if (!text || !is_record(*text)) {
      continue;
    }
    const std::string_view entries =
        std::string_view(*text).substr(std::min(text->size(), record_header.size()));
    if (remove_named(site_root, entries)) {
      ::unlinkat(folder.get(), name.c_str(), 0);
    }
  }
  remove_empty_folders(build_records_folder(site_root));
}

} // namespace zarvo::files
