#include "src/renderer/runner/pipe_reader.h"

#include "src/files/system_io.h"
#include "src/renderer/detail/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace zarvo::renderer {
namespace {

std::shared_ptr<const int> make_cancel_signal() {
  const int fd = ::eventfd(0, EFD_CLOEXEC);
  if (fd < 0) {
    return nullptr;
  }
  return std::shared_ptr<const int>(new int(fd), [](const int *owned) {
    ::close(*owned);
    delete owned;
  });
}

// One read step: the byte count, 0 at the end, or the error.
std::expected<ssize_t, std::error_code> read_step(int fd, int cancel_fd, char *buffer,
                                                  std::size_t size) {
  pollfd watched[2] = {{fd, POLLIN, 0}, {cancel_fd, POLLIN, 0}};
  for (;;) {
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::unexpected(files::last_error());
    }
    if (watched[1].revents != 0) {
      return std::unexpected(std::make_error_code(std::errc::operation_canceled));
    }
    const ssize_t got = ::read(fd, buffer, size);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return std::unexpected(files::last_error());
    }
    return got;
  }
}

} // namespace

std::expected<std::string, std::error_code> renderer_pipe_reader_main(int fd, int cancel_fd) {
  std::string bytes;
  char buffer[65536];
  std::expected<std::string, std::error_code> result;
  for (;;) {
    auto got = read_step(fd, cancel_fd, buffer, sizeof buffer);
    if (!got) {
      result = std::unexpected(got.error());
      break;
    }
    if (*got == 0) {
      result = std::move(bytes);
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(*got));
  }
  ::close(fd);
  return result;
}

std::expected<PipeReader, std::string> PipeReader::start(int fd) {
  PipeReader reader;
  reader.cancel_ = make_cancel_signal();
  if (!reader.cancel_) {
    const auto error = files::last_error();
    ::close(fd);
    return std::unexpected(detail::error_text(error));
  }
  std::promise<std::expected<std::string, std::error_code>> promise;
  reader.result_ = promise.get_future();
  try {
    reader.thread_ = std::thread(
        [fd, cancel = reader.cancel_](auto promise) {
          try {
            promise.set_value(renderer_pipe_reader_main(fd, *cancel));
          } catch (...) {
            promise.set_exception(std::current_exception());
          }
        },
        std::move(promise));
  } catch (const std::system_error &error) {
    ::close(fd);
    return std::unexpected(std::string(error.what()));
  }
  return reader;
}

PipeReader::PipeReader(PipeReader &&other) noexcept
    : thread_(std::move(other.thread_)), result_(std::move(other.result_)),
      cancel_(std::move(other.cancel_)) {}

PipeReader::~PipeReader() {
  detach();
}

void PipeReader::detach() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(*cancel_, &one, sizeof one);
    thread_.detach();
  }
}

std::expected<std::string, std::string> PipeReader::join(std::string_view name, Deadline deadline,
                                                         const std::string &late_text) {
  const bool ready = deadline == Deadline::max()
                         ? (result_.wait(), true)
                         : result_.wait_until(deadline) == std::future_status::ready;
  if (!ready) {
    detach();
    return std::unexpected(late_text);
  }
  thread_.join();
  try {
    auto bytes = result_.get();
    if (!bytes) {
      return std::unexpected("could not read renderer " + std::string(name) + ": " +
                             detail::error_text(bytes.error()));
    }
    return std::move(*bytes);
  } catch (...) {
    return std::unexpected("renderer " + std::string(name) + " reader panicked");
  }
}

} // namespace zarvo::renderer
