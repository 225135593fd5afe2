// A thread that drains one pipe of a renderer program, so that a program
// writing much output before reading its input cannot stall the run.
#pragma once

#include "src/renderer/runner/child_process.h"

#include <expected>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace zarvo::renderer {

// Reads `fd` to its end, resuming after interruptions, and closes it. Gives
// the bytes, or the read error (the partial bytes are dropped). When
// `cancel_fd` (an eventfd the caller keeps) becomes readable the reading
// stops with ECANCELED.
std::expected<std::string, std::error_code> renderer_pipe_reader_main(int fd, int cancel_fd);

// One reader thread with its result and its cancellation pipe.
class PipeReader {
public:
  // Starts a thread on `fd`, which the reader owns from now on. Fails when
  // no thread can be made (the descriptor is closed then).
  static std::expected<PipeReader, std::string> start(int fd);

  PipeReader(PipeReader &&other) noexcept;
  PipeReader &operator=(PipeReader &&) = delete;
  // A reader still running is cancelled and detached.
  ~PipeReader();

  // Waits for the thread up to `deadline` and gives its bytes, or "renderer
  // <name> reader panicked" or "could not read renderer <name>: ...". A
  // reader that is still running at the deadline is cancelled, and the
  // failure is `late_text`.
  std::expected<std::string, std::string> join(std::string_view name, Deadline deadline,
                                               const std::string &late_text);

  // Stops waiting for the thread: it is told to stop, and its result dropped.
  void detach();

private:
  PipeReader() = default;

  std::thread thread_;
  std::future<std::expected<std::string, std::error_code>> result_;
  // Shared with the thread, which may outlive this reader once detached.
  std::shared_ptr<const int> cancel_;
};

} // namespace zarvo::renderer
