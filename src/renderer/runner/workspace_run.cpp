/*
 * Runs one renderer program over files instead of pipes and returns its checked output. The path
 * is: choose the argument list, lock the session, empty and remake the profile's slot folder,
 * stage the input, run the program, then take the one result file and check it. The lock is held
 * from before the slot is touched until after it is cleaned again, so runs sharing a session take
 * turns. Failures inside a step travel as plain strings and become a RendererFailure at the step's
 * caller.
 */
#include "src/renderer/runner/workspace_run.h"

#include "src/files/system_io.h"
#include "src/renderer/check_output.h"
#include "src/renderer/detail/file_io.h"
#include "src/renderer/detail/relative_below.h"
#include "src/renderer/renderer_sources.h"
#include "src/renderer/runner/child_process.h"
#include "src/renderer/runner/exit_error.h"
#include "src/renderer/runner/pipe_reader.h"
#include "src/renderer/runner/wait.h"
#include "src/renderer/runner/workspace_session.h"

#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvo::renderer::runner::detail {
namespace {

namespace fs = std::filesystem;

// The extension completes the name of the primary output, so an HTML result is expected at
// output/result.html. The last line takes whatever is left to be a LinkResult: std::get throws for
// any other alternative, so a new kind of result needs its own branch here.
std::string primary_extension(const config::RendererResult &result) {
  if (std::holds_alternative<config::HtmlResult>(result)) {
    return "html";
  }
  if (std::holds_alternative<config::MathmlResult>(result)) {
    return "mml";
  }
  if (std::holds_alternative<config::SvgResult>(result)) {
    return "svg";
  }
  if (const auto *image = std::get_if<config::ImageResult>(&result)) {
    return image->extension;
  }
  if (const auto *picture = std::get_if<config::PictureResult>(&result)) {
    return picture->extension;
  }
  return std::get<config::LinkResult>(result).extension;
}

// Reads the last system error itself, so it has to be called straight after the failed call.
// `what` brings its own separator, as in "could not start renderer: ".
std::string system_failure(std::string_view what) {
  return std::string(what) + renderer::detail::error_text(files::last_error());
}

// The folders of one run in the profile's slot.
struct Slot {
  fs::path input;
  fs::path output;
  fs::path work;
};

// Copies the source's files below `input` under their paths relative to the root, so references
// between them still resolve: book/figures/b.png with root book becomes input/figures/b.png.
// Returns the staged path of the entry.
std::expected<fs::path, std::string> stage_source(const renderer::RendererSource &source,
                                                  const fs::path &input) {
  for (const fs::path &file : source.files) {
    const auto relative = renderer::detail::relative_below(file, source.root);
    if (!relative) {
      return std::unexpected("renderer source is outside its checked input root");
    }
    const fs::path target = input / *relative;
    std::error_code error;
    // Folders that already exist are no error here, so several files may share a parent. The copy
    // below is tried only when this succeeded, and both report through the same `error`.
    fs::create_directories(target.parent_path(), error);
    if (!error) {
      error = renderer::detail::copy_whole_file(file, target);
    }
    if (error) {
      return std::unexpected("could not stage renderer source: " +
                             renderer::detail::error_text(error));
    }
  }
  // The entry is only translated to its staged path, not copied: it is there for the program only
  // if source.files lists it too.
  const auto entry = renderer::detail::relative_below(source.entry, source.root);
  if (!entry) {
    return std::unexpected("renderer source entry is outside its checked input root");
  }
  return input / *entry;
}

// Returns the path that will stand for {input_file}. A source wins over the body, and its files
// keep their own names, so input_extension is needed for a body alone.
std::expected<fs::path, std::string> stage_input(const config::RendererProfile &profile,
                                                 const RendererRunInput &input, const Slot &slot) {
  if (input.source != nullptr) {
    return stage_source(*input.source, slot.input);
  }
  if (!profile.input_extension) {
    return std::unexpected("workspace profile does not declare an input extension");
  }
  const fs::path file = slot.input / ("input." + *profile.input_extension);
  if (auto error = renderer::detail::write_whole_file(file, input.body)) {
    return std::unexpected("could not stage renderer body input: " +
                           renderer::detail::error_text(error));
  }
  return file;
}

// An argument is replaced only when it equals a placeholder as a whole; "{x}" or
// "--in={input_file}" goes to the program unchanged. The paths put in are not searched for
// placeholders again.
std::vector<std::string> substitute(const std::vector<std::string> &arguments,
                                    const fs::path &input_file, const Slot &slot,
                                    const fs::path &primary) {
  std::vector<std::string> built;
  built.reserve(arguments.size());
  for (const std::string &argument : arguments) {
    if (argument == "{input_file}") {
      built.push_back(input_file.string());
    } else if (argument == "{input_dir}") {
      built.push_back(slot.input.string());
    } else if (argument == "{work_dir}") {
      built.push_back(slot.work.string());
    } else if (argument == "{output_file}") {
      built.push_back(primary.string());
    } else {
      built.push_back(argument);
    }
  }
  return built;
}

// Waits for the started program and its diagnostics; judges its end.
std::expected<void, RendererFailure> await_program(ChildProcess &child, PipeReader &reader,
                                                   const config::RendererProfile &profile,
                                                   Deadline deadline) {
  // The result is a file, which any process of the group could still be
  // writing: the run waits for the whole group.
  const int pipes[] = {reader.end_watch()};
  // The wait covers the end of the diagnostics pipe as well as the group, so a process outside the
  // group that still holds standard error also keeps the run waiting until the deadline.
  auto status = wait_renderer_with_timeout(child, {.pipes = pipes, .group = true},
                                           profile.timeout_seconds, deadline);
  if (!status) {
    return failed(std::move(status.error()));
  }
  // Joined only after a successful wait, when the pipe has reached its end. On a time-out the
  // function has already returned, and the caller ends the group.
  auto diagnostics = reader.join("diagnostics");
  if (!diagnostics) {
    return failed(std::move(diagnostics.error()));
  }
  // The diagnostics go into the failure of a program that exited badly; after a successful exit
  // they are dropped.
  if (!exited_successfully(*status)) {
    return std::unexpected(format_renderer_exit_error(*status, *diagnostics));
  }
  return {};
}

// Runs the program to its end; nothing of its group is left running after.
std::expected<void, RendererFailure> run_program(const config::RendererProfile &profile,
                                                 const std::vector<std::string> &arguments,
                                                 const fs::path &work) {
  // The pipe carries standard error alone, since the result comes from a file. Close-on-exec keeps
  // both ends out of other programs this process starts; a stray copy of the writing end would
  // hold off the end of file.
  int errors[2];
  if (::pipe2(errors, O_CLOEXEC) != 0) {
    return failed(system_failure("could not start renderer: "));
  }
  // Taken before the start, so the time spent starting the program counts towards its time-out.
  const Deadline deadline = deadline_after(profile.timeout_seconds);
  // This process closes its own copy of the writing end right after the start, whether that worked
  // or not: the reader sees the end of the pipe only once no writing end is open.
  auto child = start_program({.program = profile.program,
                              .arguments = arguments,
                              .working_folder = work,
                              .stdin_fd = -1,
                              .stdout_fd = -1,
                              .stderr_fd = errors[1]});
  ::close(errors[1]);
  if (!child) {
    ::close(errors[0]);
    return failed("could not start renderer: " + renderer::detail::error_text(child.error()));
  }
  auto reader = PipeReader::start(errors[0]);
  if (!reader) {
    kill_and_reap(*child);
    return failed("could not start renderer: " + reader.error());
  }
  auto ran = await_program(*child, *reader, profile, deadline);
  // Done whatever await_program returned, so that after a time-out too no process of the group is
  // still writing when the slot is read or cleaned.
  kill_and_reap(*child);
  return ran;
}

// The checks go from the outside in: the primary file exists, is a regular file, is alone in
// output/, can be read and is not empty. The first that fails gives the message.
std::expected<std::string, std::string> take_primary_output(const Slot &slot,
                                                            const fs::path &primary) {
  struct stat status {};
  // lstat does not follow links, so a symbolic link at the primary path is refused as such even
  // when it points to a regular file.
  if (::lstat(primary.c_str(), &status) != 0) {
    return std::unexpected("renderer did not produce its declared primary output file");
  }
  if (!S_ISREG(status.st_mode)) {
    return std::unexpected("renderer primary output must be a regular file");
  }
  std::error_code error;
  // The walk visits folders as well as files, so even an empty folder beside the result is
  // refused. An error in opening or advancing ends the loop and is told apart from a normal end by
  // the check after it.
  for (fs::recursive_directory_iterator it(slot.output, error), end; !error && it != end;
       it.increment(error)) {
    // Comparing paths is enough, because `primary` was built from the same slot.output the walk
    // starts at.
    if (it->path() != primary) {
      return std::unexpected("renderer output directory contains files besides the primary "
                             "output");
    }
  }
  if (error) {
    return std::unexpected("could not inspect renderer output: " +
                           renderer::detail::error_text(error));
  }
  auto bytes = renderer::detail::read_whole_file(primary);
  if (!bytes) {
    return std::unexpected("could not read renderer output: " +
                           renderer::detail::error_text(bytes.error()));
  }
  if (bytes->empty()) {
    return std::unexpected("renderer returned empty output");
  }
  return std::move(*bytes);
}

// Steps 9 to 13: everything after the slot folder exists. The run's own
// work in the session folder is done in steps of `session`; the program
// runs between them.
std::expected<RendererOutput, RendererFailure>
run_in_slot(const RunIdentity &run, const std::vector<std::string> &arguments,
            const RendererRunInput &input, const fs::path &slot_folder,
            cleanup::LastRemoval &session) {
  const Slot slot{slot_folder / "input", slot_folder / "output", slot_folder / "work"};
  std::expected<fs::path, std::string> input_file;
  {
    // The step ends with this block, before the program starts; staging errors are therefore
    // carried out in `input_file` and judged after it.
    const cleanup::LastRemoval::Step step = session.step();
    for (const fs::path &folder : {slot.input, slot.output, slot.work}) {
      // mkdir fails on a folder that exists, so this relies on prepare_slot having just made the
      // slot folder anew.
      if (::mkdir(folder.c_str(), 0777) != 0) {
        return failed(system_failure("could not create renderer workspace: "));
      }
    }
    input_file = stage_input(run.profile, input, slot);
  }
  if (!input_file) {
    return failed(std::move(input_file.error()));
  }
  const fs::path primary = slot.output / ("result." + primary_extension(run.profile.result));
  if (auto ran =
          run_program(run.profile, substitute(arguments, *input_file, slot, primary), slot.work);
      !ran) {
    return std::unexpected(std::move(ran.error()));
  }
  std::expected<std::string, std::string> bytes;
  {
    const cleanup::LastRemoval::Step step = session.step();
    bytes = take_primary_output(slot, primary);
  }
  if (!bytes) {
    return failed(std::move(bytes.error()));
  }
  auto output = check_renderer_output(run.profile, run.form, std::move(*bytes));
  if (!output) {
    return failed(std::move(output.error()));
  }
  return std::move(*output);
}

// Sets the session's broken mark when a run leaves by an exception while
// it holds the lock.
struct BrokenOnUnwind {
  bool &broken;
  // Compared with the count at destruction: a normal return gives 0 > 0 and leaves the mark alone,
  // an exception thrown since gives 1 > 0 and sets it. An unwinding already under way at
  // construction does not count.
  int exceptions = std::uncaught_exceptions();
  ~BrokenOnUnwind() {
    if (std::uncaught_exceptions() > exceptions) {
      broken = true;
    }
  }
};

// Steps 5 to 8: the session folder and a clean slot folder for the profile.
std::expected<WorkspaceSlot *, RendererFailure>
prepare_slot(std::optional<WorkspaceSessionState> &state, std::string_view profile_name,
             cleanup::BuildRecord *record) {
  // The session folder is made by the first run that needs it. If that fails, `state` stays empty
  // and the next run tries again.
  if (!state) {
    auto created = create_renderer_session_dir(record);
    if (!created) {
      return failed(std::move(created.error()));
    }
    state = std::move(*created);
  }
  auto slot = state->slots.find(profile_name);
  if (slot == state->slots.end()) {
    slot = state->slots
               .emplace(std::string(profile_name),
                        WorkspaceSlot{state->folder / std::string(profile_name), true})
               .first;
  }
  const cleanup::LastRemoval::Step step = state->last->step();
  // Read before the cleaning, which is handed the whole state, so that the message can tell a slot
  // that was already unavailable from one that fails now.
  const bool was_available = slot->second.available;
  if (auto cleaned = clean_renderer_workspace(*state, profile_name); !cleaned) {
    return failed(was_available ? cleaned.error()
                                : "renderer workspace slot for " + std::string(profile_name) +
                                      " is still unavailable: " + cleaned.error());
  }
  // The cleaning has to remove the slot folder itself, not just its contents, or this mkdir would
  // fail. A failure marks the slot unavailable for the next run's message.
  if (::mkdir(slot->second.folder.c_str(), 0777) != 0) {
    slot->second.available = false;
    return failed("could not prepare renderer workspace " + slot->second.folder.string() + ": " +
                  renderer::detail::error_text(files::last_error()));
  }
  return &slot->second;
}

} // namespace

std::expected<RendererOutput, RendererFailure>
run_workspace_program(const RunIdentity &run, const RendererRunInput &input,
                      const RendererContext &context) {
  // Chosen before the lock is taken, so a profile without a fitting variant fails without making a
  // session folder.
  auto arguments = select_renderer_variant(run.profile, run.placement, run.appearance);
  if (!arguments) {
    return failed(std::move(arguments.error()));
  }
  RendererWorkspaceSession &session = *context.workspace_session;
  const auto held = session.lock();
  auto guarded = session.guarded(held);
  if (guarded.broken) {
    return failed("renderer workspace runtime is unavailable");
  }
  // Declared after `held` and so destroyed before it: the mark is set while the lock is still
  // held, and the next run to get the lock sees it.
  const BrokenOnUnwind mark{guarded.broken};
  auto slot = prepare_slot(guarded.state, run.profile_name, session.record());
  if (!slot) {
    return std::unexpected(std::move(slot.error()));
  }
  // Kept rather than returned at once, because the slot is cleaned after a failed run as well as a
  // good one.
  auto output = run_in_slot(run, arguments->get(), input, (*slot)->folder, *guarded.state->last);
  std::expected<void, std::string> cleaned;
  {
    const cleanup::LastRemoval::Step step = guarded.state->last->step();
    cleaned = clean_renderer_workspace(*guarded.state, run.profile_name);
  }
  // A failed cleaning does not change the outcome, which is already decided. The next run of this
  // profile cleans the slot again before using it, and fails there if it cannot.
  if (!cleaned) {
    const std::string line = "renderer workspace cleanup warning: " + cleaned.error() + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  return output;
}

} // namespace zarvo::renderer::runner::detail
