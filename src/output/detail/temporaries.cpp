#include "src/output/detail/temporaries.h"

#include "src/output/detail/ownership.h"
#include "src/output/output_path.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <charconv>
#include <cstdint>

namespace zarvo::output::detail {
namespace {

std::error_code last_error() {
  return {errno, std::system_category()};
}

// A decimal number that spans `text` exactly.
template <typename Number> std::optional<Number> whole_number(std::string_view text) {
  Number value{};
  const char *end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return value;
}

const std::string temporaries_folder_name(reserved_component);

} // namespace

TemporaryFolder::~TemporaryFolder() {
  if (folder_.valid()) {
    ::unlinkat(root_, temporaries_folder_name.c_str(), AT_REMOVEDIR);
  }
}

std::error_code TemporaryFolder::open_folder() {
  if (::mkdirat(root_, temporaries_folder_name.c_str(), 0777) != 0 && errno != EEXIST) {
    return last_error();
  }
  folder_ = Descriptor(::openat(root_, temporaries_folder_name.c_str(),
                                O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  return folder_.valid() ? std::error_code() : last_error();
}

std::expected<Temporary, std::error_code> TemporaryFolder::create(mode_t mode) {
  static std::atomic<std::uint64_t> counter{0};
  constexpr int attempts = 32;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (!folder_.valid()) {
      if (auto error = open_folder()) {
        if (error == std::errc::no_such_file_or_directory) {
          continue; // removed between making and opening it
        }
        return std::unexpected(error);
      }
    }
    std::string name = std::string(temporary_prefix) + std::to_string(::getpid()) + "-" +
                       std::to_string(counter.fetch_add(1));
    Descriptor fd(::openat(folder_.get(), name.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd.valid()) {
      if (errno == ENOENT) {
        folder_ = Descriptor(); // removed as empty by another build
      } else if (errno != EEXIST) {
        return std::unexpected(last_error());
      }
      continue;
    }
    if (!hold_new(fd.get(), folder_.get(), name.c_str())) {
      continue;
    }
    Descriptor hold(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
    if (!hold.valid()) {
      const std::error_code error = last_error();
      ::unlinkat(folder_.get(), name.c_str(), 0);
      return std::unexpected(error);
    }
    return Temporary{std::move(name), std::move(fd), std::move(hold)};
  }
  return std::unexpected(std::make_error_code(std::errc::file_exists));
}

std::optional<pid_t> owner_pid(std::string_view rest) {
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos) {
    return std::nullopt;
  }
  const auto pid = whole_number<pid_t>(rest.substr(0, dash));
  if (!pid || *pid <= 0 || !whole_number<std::uint64_t>(rest.substr(dash + 1))) {
    return std::nullopt;
  }
  return pid;
}

std::optional<pid_t> parse_temporary_name(std::string_view entry) {
  if (!entry.starts_with(temporary_prefix)) {
    return std::nullopt;
  }
  return owner_pid(entry.substr(temporary_prefix.size()));
}

} // namespace zarvo::output::detail
