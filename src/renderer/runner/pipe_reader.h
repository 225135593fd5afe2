// A thread that drains one pipe of a renderer program, so that a program
// writing much output before reading its input cannot stall the run.
#pragma once

#include <atomic>
#include <expected>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace zarvo::renderer {

// What the run tells a reader that is still reading, through an eventfd
// that wakes it.
struct ReaderSignal {
  explicit ReaderSignal(int wake_fd) : wake(wake_fd) {}
  ReaderSignal(const ReaderSignal &) = delete;
  ReaderSignal &operator=(const ReaderSignal &) = delete;
  ~ReaderSignal();

  int wake = -1;
  // Set before the wake: the program has ended, so take what the pipe
  // holds and stop; unset, the reading is cancelled.
  std::atomic<bool> take_what_is_held{false};
};

// Reads `fd` to its end, resuming after interruptions, and closes it. Gives
// the bytes, or the read error (the partial bytes are dropped). Woken by
// `signal`, it takes what the pipe holds at that moment and gives all it
// read, or stops with ECANCELED.
std::expected<std::string, std::error_code> renderer_pipe_reader_main(int fd,
                                                                      const ReaderSignal &signal);

// One reader thread with its result and its signal.
class PipeReader {
public:
  // Starts a thread on `fd`, which the reader owns from now on. Fails when
  // no thread can be made (the descriptor is closed then).
  static std::expected<PipeReader, std::string> start(int fd);

  PipeReader(PipeReader &&other) noexcept;
  PipeReader &operator=(PipeReader &&) = delete;
  // A reader still running is cancelled and detached.
  ~PipeReader();

  // Called once the program has been seen to end, and before its group is
  // killed: everything the program wrote is in the pipe by then, so the
  // reader takes what the pipe holds and stops, without waiting for the end
  // of the pipe, which a process the program left running may hold off for
  // as long as it lives. Gives the bytes, or "renderer <name> reader
  // panicked" or "could not read renderer <name>: ...".
  std::expected<std::string, std::string> join(std::string_view name);

  // Stops waiting for the thread: it is told to stop, and its result dropped.
  void detach();

private:
  PipeReader() = default;
  void wake(bool take_what_is_held);

  std::thread thread_;
  std::future<std::expected<std::string, std::error_code>> result_;
  // Shared with the thread, which may outlive this reader once detached.
  std::shared_ptr<ReaderSignal> signal_;
};

} // namespace zarvo::renderer
