#include "src/renderer/cache/sweep.h"

#include "src/cleanup/build_record.h"
#include "src/cleanup/removal.h"
#include "src/files/system_io.h"
#include "src/renderer/detail/file_io.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace zarvo::renderer {
namespace {

// The partner of an entry's half: "<key>.bin" and "<key>.sha256", where the
// key is what the cache names its entries by. No other name is the cache's:
// the folder may be a link to a folder shared with other things, whose
// files are left alone.
std::optional<std::string> partner_name(std::string_view name) {
  const std::string_view key = name.substr(0, cleanup::cache_key_length);
  if (!cleanup::is_lower_hex(key)) {
    return std::nullopt;
  }
  const std::string_view extension = name.substr(cleanup::cache_key_length);
  if (extension == ".bin") {
    return std::string(key) + ".sha256";
  }
  if (extension == ".sha256") {
    return std::string(key) + ".bin";
  }
  return std::nullopt;
}

// A partner of any kind keeps its half: a lookup then meets what stands in
// the partner's place and reports it, rather than the sweep deleting a good
// check file and the next write failing on the same obstacle. Only a name
// that leads nowhere (a dangling link included) counts as gone.
bool is_missing_at(int folder, const std::string &name) {
  struct stat status {};
  return ::fstatat(folder, name.c_str(), &status, 0) != 0 && errno == ENOENT;
}

std::unexpected<std::string> failure(std::string_view what) {
  return std::unexpected(std::string(what) + detail::error_text(files::last_error()));
}

// One entry of the folder: kept, deleted, or a failure.
std::expected<void, std::string> sweep_entry(int folder, const char *raw_name) {
  struct stat status {};
  if (::fstatat(folder, raw_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
    // Gone since the listing named it: another build has renamed its
    // temporary into place, or swept a lone half. Nothing is left to clean.
    if (errno == ENOENT) {
      return {};
    }
    return failure("could not inspect renderer cache: ");
  }
  if (!S_ISREG(status.st_mode)) {
    return {};
  }
  const auto partner = partner_name(raw_name);
  const bool remove = partner && is_missing_at(folder, *partner);
  if (remove) {
    if (const int error = cleanup::remove_file_at(folder, raw_name)) {
      return std::unexpected("could not clean renderer cache: " +
                             detail::error_text({error, std::generic_category()}));
    }
  }
  return {};
}

// The sweep, calling `listed` with each name between the listing and the
// look: nothing at all in a build.
template <typename Listed>
std::expected<void, std::string> sweep_folder(const std::filesystem::path &folder,
                                              const Listed &listed) {
  DIR *listing = ::opendir(folder.c_str());
  if (listing == nullptr) {
    if (errno == ENOENT) {
      return {};
    }
    return failure("could not inspect renderer cache: ");
  }
  std::expected<void, std::string> result;
  for (;;) {
    errno = 0;
    const dirent *entry = ::readdir(listing);
    if (entry == nullptr) {
      if (errno != 0) {
        result = failure("could not inspect renderer cache: ");
      }
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") {
      continue;
    }
    listed(entry->d_name);
    result = sweep_entry(::dirfd(listing), entry->d_name);
    if (!result) {
      break;
    }
  }
  ::closedir(listing);
  return result;
}

} // namespace

std::expected<void, std::string> sweep_renderer_cache(const std::filesystem::path &folder) {
  return sweep_folder(folder, [](const char *) {});
}

std::expected<void, std::string>
cache::detail::sweep_renderer_cache(const std::filesystem::path &folder,
                                    const std::function<void(const char *name)> &listed) {
  return sweep_folder(folder, listed);
}

} // namespace zarvo::renderer
