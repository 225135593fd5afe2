/*
 * Reads a pipe to its end on a thread of its own and passes the bytes back through a promise and a
 * future. PipeReader::start hands the descriptor to the thread, which closes it after reading.
 * From there either join waits and takes the result, or detach, which the destructor calls too,
 * wakes the thread through the eventfd and lets it go. The eventfd closes when the last holder of
 * the shared ReaderSignal drops it.
 */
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

// Waits until `fd` can be read (true) or the signal wakes the reader
// (false); a wake is seen first, so that a process that goes on writing
// cannot keep the reader from it.
std::expected<bool, std::error_code> wait_for_bytes(int fd, const ReaderSignal &signal) {
  pollfd watched[2] = {{fd, POLLIN, 0}, {signal.wake, POLLIN, 0}};
  for (;;) {
    if (::poll(watched, 2, -1) >= 0) {
      // With no timeout, a return without a wake means that something happened on fd: bytes, a
      // hang-up or an error. The read that follows finds out which.
      return watched[1].revents == 0;
    }
    if (errno != EINTR) {
      return std::unexpected(files::last_error());
    }
  }
}

// The bytes of `fd` to its end, unless the signal wakes the reader first.
std::expected<std::string, std::error_code> read_pipe(int fd, const ReaderSignal &signal) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    auto readable = wait_for_bytes(fd, signal);
    if (!readable) {
      return std::unexpected(readable.error());
    }
    if (!*readable) {
      return std::unexpected(std::make_error_code(std::errc::operation_canceled));
    }
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return std::unexpected(files::last_error());
    }
    if (got == 0) {
      return bytes;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

} // namespace

ReaderSignal::~ReaderSignal() {
  ::close(wake);
}

std::expected<std::string, std::error_code> renderer_pipe_reader_main(int fd,
                                                                      const ReaderSignal &signal) {
  auto result = read_pipe(fd, signal);
  ::close(fd);
  return result;
}

std::expected<PipeReader, std::string> PipeReader::start(int fd) {
  PipeReader reader;
  reader.end_watch_ = files::Descriptor(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  // A failed copy also ends up as -1, so the one check below covers both calls.
  const int wake = reader.end_watch_.valid() ? ::eventfd(0, EFD_CLOEXEC) : -1;
  if (wake < 0) {
    // Taken before the close, which may change errno.
    const auto error = files::last_error();
    ::close(fd);
    return std::unexpected(detail::error_text(error));
  }
  reader.signal_ = std::make_shared<ReaderSignal>(wake);
  std::promise<std::expected<std::string, std::error_code>> promise;
  reader.result_ = promise.get_future();
  // When std::thread throws, the lambda never runs, so the descriptor has to be closed in the
  // handler.
  try {
    reader.thread_ = std::thread(
        [fd, signal = reader.signal_](auto promise) {
          try {
            promise.set_value(renderer_pipe_reader_main(fd, *signal));
          } catch (...) {
            // An exception that left the thread's function would end the whole process; stored in
            // the promise, it is thrown again by result_.get() in join.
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
      signal_(std::move(other.signal_)), end_watch_(std::move(other.end_watch_)) {}

PipeReader::~PipeReader() {
  detach();
}

void PipeReader::detach() {
  // False after a move, a join or an earlier detach, so signal_ is not touched once it has been
  // moved away, and a second call does nothing.
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    // An eventfd takes eight-byte writes. The reader never reads the count back, so a wake sent
    // before it polls is still seen.
    [[maybe_unused]] const auto written = ::write(signal_->wake, &one, sizeof one);
    thread_.detach();
  }
}

std::expected<std::string, std::string> PipeReader::join(std::string_view name) {
  // May be called once: the thread is no longer joinable afterwards, and get() uses up the future.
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
