#include "src/renderer/runner/stream_run.h"

#include "src/files/system_io.h"
#include "src/renderer/check_output.h"
#include "src/renderer/detail/file_io.h"
#include "src/renderer/runner/child_process.h"
#include "src/renderer/runner/exit_error.h"
#include "src/renderer/runner/pipe_reader.h"
#include "src/renderer/runner/wait.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace zarvo::renderer::runner::detail {
namespace {

// The three pipes of a stream run; our ends stay, the program's are closed
// once it has started.
struct StreamPipes {
  int input[2] = {-1, -1};
  int output[2] = {-1, -1};
  int errors[2] = {-1, -1};

  ~StreamPipes() {
    for (int *pair : {input, output, errors}) {
      for (int i = 0; i < 2; ++i) {
        if (pair[i] >= 0) {
          ::close(pair[i]);
        }
      }
    }
  }
  bool open() {
    return ::pipe2(input, O_CLOEXEC) == 0 && ::pipe2(output, O_CLOEXEC) == 0 &&
           ::pipe2(errors, O_CLOEXEC) == 0;
  }
  // Hands a descriptor over to its new owner.
  static int take(int &fd) { return std::exchange(fd, -1); }
};

enum class WriteEnd { done, failed, late };

// Writes all of `bytes`, never blocking past the deadline: a program that
// reads none of a large input cannot hold the build.
WriteEnd write_input(int fd, std::string_view bytes, Deadline deadline, std::error_code &error) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
      continue;
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno != EAGAIN) {
      error = files::last_error();
      return WriteEnd::failed;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      return WriteEnd::late;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    pollfd watched{fd, POLLOUT, 0};
    ::poll(&watched, 1, static_cast<int>(std::min<long long>(left.count() + 1, 1000)));
  }
  return WriteEnd::done;
}

struct StreamRun {
  const RunIdentity &run;
  ChildProcess child;
  Deadline deadline;

  // Runs the steps after the start; whatever the outcome, nothing of the
  // program's group is left running after it. The group is killed only
  // once the result is whole: the program has exited and every process
  // that could write its output or diagnostics has closed them.
  std::expected<std::string, RendererFailure> finish(std::string_view input, PipeReader &out,
                                                     PipeReader &err) {
    auto result = steps(input, out, err);
    kill_and_reap(child);
    return result;
  }

private:
  // A program may end without reading all of its input, and whether the
  // write notices depends on how far it got first; so a failed write is
  // judged by how the program ended: an unsuccessful end is reported as
  // such, only a program still running or one that exited 0 gets the write
  // failure.
  std::expected<std::string, RendererFailure> steps(std::string_view input, PipeReader &out,
                                                    PipeReader &err) {
    const std::uint64_t timeout = run.profile.timeout_seconds;
    std::error_code error;
    const WriteEnd written = write_input(child.input.get(), input, deadline, error);
    child.input = files::Descriptor();
    if (written == WriteEnd::late) {
      return failed(timeout_text(timeout));
    }
    const int pipes[] = {out.end_watch(), err.end_watch()};
    auto status =
        wait_renderer_with_timeout(child, {.pipes = pipes, .group = false}, timeout, deadline);
    if (written == WriteEnd::failed && (!status || exited_successfully(*status))) {
      return failed("could not write renderer input: " + renderer::detail::error_text(error));
    }
    if (!status) {
      return failed(std::move(status.error()));
    }
    auto output = out.join("output");
    if (!output) {
      return failed(std::move(output.error()));
    }
    auto diagnostics = err.join("diagnostics");
    if (!diagnostics) {
      return failed(std::move(diagnostics.error()));
    }
    if (!exited_successfully(*status)) {
      return std::unexpected(format_renderer_exit_error(*status, *diagnostics));
    }
    return std::move(*output);
  }
};

std::expected<std::string, RendererFailure> run_program(const RunIdentity &run,
                                                        std::string_view input) {
  auto arguments = select_renderer_variant(run.profile, run.placement, run.appearance);
  if (!arguments) {
    return failed(std::move(arguments.error()));
  }
  StreamPipes pipes;
  if (!pipes.open()) {
    return failed("could not start renderer: " + renderer::detail::error_text(files::last_error()));
  }
  const Deadline deadline = deadline_after(run.profile.timeout_seconds);
  auto child = start_program({.program = run.profile.program,
                              .arguments = arguments->get(),
                              .working_folder = std::nullopt,
                              .stdin_fd = pipes.input[0],
                              .stdout_fd = pipes.output[1],
                              .stderr_fd = pipes.errors[1]});
  if (!child) {
    return failed("could not start renderer: " + renderer::detail::error_text(child.error()));
  }
  for (int *end : {&pipes.input[0], &pipes.output[1], &pipes.errors[1]}) {
    ::close(StreamPipes::take(*end));
  }
  child->input = files::Descriptor(StreamPipes::take(pipes.input[1]));
  StreamRun stream{run, std::move(*child), deadline};
  auto out = PipeReader::start(StreamPipes::take(pipes.output[0]));
  auto err =
      out ? PipeReader::start(StreamPipes::take(pipes.errors[0])) : std::unexpected(std::string());
  if (!out || !err) {
    kill_and_reap(stream.child);
    return failed("could not start renderer: " + (out ? err.error() : out.error()));
  }
  return stream.finish(input, *out, *err);
}

} // namespace

std::expected<RendererOutput, RendererFailure> run_stream_program(const RunIdentity &run,
                                                                  std::string_view input_bytes) {
  auto bytes = run_program(run, input_bytes);
  if (!bytes) {
    return std::unexpected(std::move(bytes.error()));
  }
  auto output = check_renderer_output(run.profile, run.form, std::move(*bytes));
  if (!output) {
    return failed(std::move(output.error()));
  }
  return std::move(*output);
}

} // namespace zarvo::renderer::runner::detail
