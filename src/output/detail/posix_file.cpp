#include "src/output/detail/posix_file.h"

#include "src/cleanup/removal.h"
#include "src/files/input_file.h"
#include "src/files/system_io.h"
#include "src/output/detail/temporaries.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <expected>
#include <optional>
#include <string>

namespace zarvo::output::detail {
namespace {

using files::last_error;

int open_target(int dir, const char *name, mode_t mode) {
  return ::openat(dir, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
}

struct Source {
  Descriptor fd;
  struct stat info {};
};

std::expected<Source, std::error_code> open_source(const std::filesystem::path &path) {
  auto file = files::InputFile::open_regular(path);
  if (!file) {
    return std::unexpected(file.error());
  }
  const struct stat info = file->status();
  return Source{Descriptor(file->release()), info};
}

// Clones or copies `from` into `to`, gives it the source's permission bits,
// and closes it.
std::error_code fill_copy(const Source &from, Descriptor to) {
  // A clone shares the source's blocks on copy-on-write file systems; where
  // it is not offered, the bytes are copied.
  if (::ioctl(to.get(), FICLONE, from.fd.get()) != 0) {
    if (auto error = files::copy_to_end(from.fd.get(), to.get())) {
      return error;
    }
  }
  if (::fchmod(to.get(), from.info.st_mode & 07777) != 0) {
    return last_error();
  }
  return to.close();
}

// Fills a temporary made with `mode` beside `name` through `fill`, which
// closes it, and renames it over `name`; on failure removes it and leaves
// `name` alone. `in_place` writes `name` itself where the folder takes no
// new file: named in the record first, since a kill then leaves it cut
// short and newer than its source, for the next build to repair. All of it
// is one step of the record, so a stop waits until the file is whole and
// its temporary gone.
template <typename Fill, typename InPlace>
std::error_code replace_through_temporary(const FilledFolder &folder, const char *name, mode_t mode,
                                          Fill fill, InPlace in_place) {
  const cleanup::BuildRecord::Step step = folder.record.step();
  auto temporary = create_temporary(folder.record, folder.fd, folder.path, mode);
  if (!temporary) {
    if (!refused_new_file(temporary.error())) {
      return temporary.error();
    }
    folder.record.add_in_place(folder.path + "/" + name);
    const std::error_code error = in_place();
    if (!error) {
      folder.record.settle();
    }
    return error;
  }
  auto error = fill(std::move(temporary->fd));
  if (!error && ::renameat(folder.fd, temporary->name.c_str(), folder.fd, name) != 0) {
    error = last_error();
  }
  if (!error || cleanup::remove_file_at(folder.fd, temporary->name.c_str()) == 0) {
    folder.record.settle();
  }
  return error;
}

// The permission bits of the file `name` in `dir` that a new one replaces,
// as a write into it would keep them; nothing where there is none.
std::optional<mode_t> replaced_mode(int dir, const char *name) {
  struct stat info {};
  if (::fstatat(dir, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
    return info.st_mode & 07777;
  }
  return std::nullopt;
}

std::error_code write_and_close(Descriptor fd, std::string_view bytes) {
  if (auto error = files::write_all(fd.get(), bytes)) {
    return error;
  }
  return fd.close();
}

} // namespace

std::error_code write_file_no_follow(int dir, const char *name, std::string_view bytes) {
  Descriptor fd(open_target(dir, name, 0666));
  if (!fd.valid()) {
    return last_error();
  }
  return write_and_close(std::move(fd), bytes);
}

std::error_code replace_with_bytes(const FilledFolder &folder, const char *name,
                                   std::string_view bytes) {
  // Made as a new file is made, so that the umask decides the permissions
  // of a file that was not there; one that was keeps its own.
  const std::optional<mode_t> kept = replaced_mode(folder.fd, name);
  return replace_through_temporary(
      folder, name, 0666,
      [bytes, kept](Descriptor fd) {
        if (kept && ::fchmod(fd.get(), *kept) != 0) {
          return last_error();
        }
        return write_and_close(std::move(fd), bytes);
      },
      [&] { return write_file_no_follow(folder.fd, name, bytes); });
}

std::error_code copy_file_no_follow(const std::filesystem::path &source, int dir,
                                    const char *name) {
  auto from = open_source(source);
  if (!from) {
    return from.error();
  }
  Descriptor to(open_target(dir, name, 0600));
  if (!to.valid()) {
    return last_error();
  }
  return fill_copy(*from, std::move(to));
}

std::error_code replace_with_copy(const FilledFolder &folder, const std::filesystem::path &source,
                                  const char *name) {
  auto from = open_source(source);
  if (!from) {
    return from.error();
  }
  return replace_through_temporary(
      folder, name, 0600, [&from](Descriptor fd) { return fill_copy(*from, std::move(fd)); },
      [&] { return copy_file_no_follow(source, folder.fd, name); });
}

} // namespace zarvo::output::detail
