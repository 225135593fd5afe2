// Test helpers: renderer profiles around fake renderer programs, and the
// context of a build with its cache in a temporary folder.
#pragma once

#include "src/config/renderer/profile.h"
#include "src/files/testing/test_tree.h"
#include "src/renderer/output.h"
#include "src/renderer/runner/context.h"
#include "src/renderer/runner/failure.h"
#include "src/renderer/runner/workspace_session.h"

#include <csignal>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace zarvo::renderer::testing {

// Writes into a closed pipe must fail, not end the test program, as in the
// program itself.
inline void ignore_broken_pipes() {
  std::signal(SIGPIPE, SIG_IGN);
}

// A time-out that a test program which is expected to end is never near,
// however loaded the machine; only tests of the time-out set a short one.
inline constexpr std::uint64_t unreached_timeout_seconds = 3600;

inline config::RendererProfile html_profile(config::RendererProtocol protocol, std::string program,
                                            std::vector<std::string> arguments = {}) {
  config::RendererProfile profile;
  profile.protocol = protocol;
  profile.program = std::move(program);
  profile.timeout_seconds = unreached_timeout_seconds;
  profile.cache_identity = "test-1";
  profile.inputs = {config::RendererInput::body, config::RendererInput::file,
                    config::RendererInput::bundle};
  profile.result = config::HtmlResult{};
  if (protocol == config::RendererProtocol::workspace) {
    profile.input_extension = "txt";
  }
  profile.block_arguments = config::DirectArguments{std::move(arguments)};
  return profile;
}

// A shell script made executable: a fake renderer program.
inline std::filesystem::path write_script(const std::filesystem::path &path,
                                          std::string_view body) {
  files::testing::write_file(path, "#!/bin/sh\n" + std::string(body) + "\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

inline RendererContext context_in(const std::filesystem::path &root) {
  return {root / ".zarvo/cache/renderers/v1", std::make_shared<RendererWorkspaceSession>(), true,
          false};
}

// The embedded text of an output, or "failure: <message>".
inline std::string outcome(const std::expected<RendererOutput, RendererFailure> &output) {
  if (!output) {
    return "failure: " + output.error().message;
  }
  if (const auto *embedded = std::get_if<EmbeddedOutput>(&*output)) {
    return embedded->text;
  }
  return "resource: " + std::get<ResourceOutput>(*output).path.text();
}

// The outcome of a run whose program exited while a process it started
// still held its result when the time-out of one second came.
inline const std::string still_writing_at_the_time_out =
    "failure: renderer exited but a process it started was still writing its output at its "
    "1-second timeout";

// Runs `run_once` `attempts` times: nothing where each run's outcome was
// `expected`, else the first run that gave another, told in words.
inline std::optional<std::string>
first_other_run(const std::function<std::expected<RendererOutput, RendererFailure>()> &run_once,
                const std::string &expected, int attempts) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const std::string got = outcome(run_once());
    if (got != expected) {
      return "run " + std::to_string(attempt) + " gave " +
             (got.starts_with("failure: ") ? got : std::to_string(got.size()) + " bytes");
    }
  }
  return std::nullopt;
}

} // namespace zarvo::renderer::testing
