// A thread that drains one pipe of a renderer program, so that a program
// writing much output before reading its input cannot stall the run.
#pragma once

#include "src/files/descriptor.h"

#include <expected>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace zarvo::renderer {

// How the run tells a reader that it no longer waits for it: an eventfd
// that wakes the reader, which then stops.
struct ReaderSignal {
  explicit ReaderSignal(int wake_fd) : wake(wake_fd) {}
  ReaderSignal(const ReaderSignal &) = delete;
  ReaderSignal &operator=(const ReaderSignal &) = delete;
  ~ReaderSignal();

  int wake = -1;
};

// Reads `fd` to its end, resuming after interruptions, and closes it. Gives
// the bytes, or the read error (the partial bytes are dropped); woken by
// `signal`, it stops with ECANCELED.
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

  // A copy of the pipe's read end, which the run watches for the pipe's
  // end of file (every writer has closed it) while the thread reads: the
  // run's own, whatever the thread has closed meanwhile.
  int end_watch() const { return end_watch_.get(); }

  // Waits for the thread, which reads to the end of the pipe: called once
  // the run has seen that end, it returns as soon as the thread has read
  // what the pipe still holds. Gives the bytes, or "renderer <name> reader
  // panicked" or "could not read renderer <name>: ...".
  std::expected<std::string, std::string> join(std::string_view name);

  // Stops waiting for the thread: it is told to stop, and its result dropped.
  void detach();

private:
  PipeReader() = default;

  std::thread thread_;
  std::future<std::expected<std::string, std::error_code>> result_;
  // Shared with the thread, which may outlive this reader once detached.
  std::shared_ptr<ReaderSignal> signal_;
  files::Descriptor end_watch_;
};

} // namespace zarvo::renderer
