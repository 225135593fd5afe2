/*
 * Turns modification times from a file's status or from the file clock into a FileTime, passing
 * them all through normalise so that equal times compare equal. Status times reach it by way of
 * file_time_of, and file clock times are first shifted to the Unix epoch. Failures come back as
 * error codes, either the system's or one of the category defined here.
 */
#include "src/files/file_time.h"

#include "src/diagnostics/system_error.h"
#include "src/files/system_io.h"

#include <cerrno>
#include <chrono>
#include <limits>
#include <sys/stat.h>

namespace zarvo::files {
namespace {

// Starts at 1 because an error code of value 0 reads as success.
enum class TimeFault { not_regular_file = 1, invalid_timestamp };

class TimeCategory final : public std::error_category {
public:
  const char *name() const noexcept override { return "zarvo file time"; }
  std::string message(int value) const override {
    return static_cast<TimeFault>(value) == TimeFault::not_regular_file
               ? "declared content is not a regular file"
               : "invalid timestamp";
  }
};

std::error_code fault(TimeFault value) {
  // One instance serves every code: categories compare by address, and an error code only points
  // to its own.
  static const TimeCategory category;
  return {static_cast<int>(value), category};
}

constexpr std::int64_t nanos_per_second = 1'000'000'000;

// Borrows or carries whole seconds until the nanoseconds lie in range.
std::expected<FileTime, std::error_code> normalise(std::int64_t seconds, std::int64_t nanos) {
  // Division rounds towards zero, so a negative remainder borrows one more second: -500,000,000
  // gives 0 - 1 = -1, which leaves a rest of 500,000,000.
  const std::int64_t carry = nanos / nanos_per_second - (nanos % nanos_per_second < 0 ? 1 : 0);
  const std::int64_t rest = nanos - carry * nanos_per_second;
  std::int64_t total = 0;
  if (__builtin_add_overflow(seconds, carry, &total)) {
    return std::unexpected(fault(TimeFault::invalid_timestamp));
  }
  return FileTime{total, static_cast<std::uint32_t>(rest)};
}

} // namespace

std::expected<FileTime, std::error_code> file_time_of(const struct timespec &time) {
  return normalise(time.tv_sec, time.tv_nsec);
}

std::expected<FileTime, std::error_code> declared_content_time(const struct stat &status) {
  if (!S_ISREG(status.st_mode)) {
    return std::unexpected(fault(TimeFault::not_regular_file));
  }
  return file_time_of(status.st_mtim);
}

std::expected<FileTime, std::error_code> file_modified_time(const std::filesystem::path &path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return std::unexpected(last_error());
  }
  return file_time_of(status.st_mtim);
}

std::expected<FileTime, std::error_code>
check_declared_content_file(const std::filesystem::path &path) {
  struct stat status {};
  // Gives the status of a link itself, so declared_content_time refuses a link even when it leads
  // to a regular file.
  if (::lstat(path.c_str(), &status) != 0) {
    return std::unexpected(last_error());
  }
  return declared_content_time(status);
}

std::expected<FileTime, std::error_code> to_file_time(std::filesystem::file_time_type time) {
  using namespace std::chrono;
  // The file clock counts from another epoch than the Unix one; the
  // conversion can overflow for times far from the present.
  const auto since_file_epoch = duration_cast<nanoseconds>(time.time_since_epoch()).count();
  // The file clock's zero as Unix time; added to a count from that zero, it gives nanoseconds
  // since 1970.
  const auto offset =
      duration_cast<nanoseconds>(file_clock::to_sys(file_clock::time_point{}).time_since_epoch())
          .count();
  std::int64_t nanos = 0;
  if (__builtin_add_overflow(since_file_epoch, offset, &nanos)) {
    return std::unexpected(fault(TimeFault::invalid_timestamp));
  }
  // With no seconds to start from, the carry supplies them all.
  return normalise(0, nanos);
}

std::string error_text(std::error_code error) {
  return diagnostics::SystemError(error).message();
}

} // namespace zarvo::files
