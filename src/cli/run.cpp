/*
 * Carries a command line from the process arguments to one build or one server run. The arguments
 * are parsed and read into a Cli, then run_cli settles the site root and dispatches on whether
 * serve arguments are present. Failures come back as a single report, except for the parser's own
 * answers, which are printed and end the process here.
 */
#include "src/cli/run.h"

#include "src/build/build_site.h"
#include "src/cleanup/stop_signals.h"
#include "src/cli/privileged_port.h"
#include "src/cli/root_search.h"
#include "src/diagnostics/system_error.h"
#include "src/files/layout.h"
#include "src/server/serve/serve.h"

#include <cstdio>
#include <cstdlib>

namespace zarvo::cli {
namespace {

using Report = std::expected<void, diagnostics::ErrorReport>;

std::unexpected<diagnostics::ErrorReport> fail(std::string message) {
  return std::unexpected(diagnostics::message_report(std::move(message)));
}

// The root as given, or the search from the current directory, in the one
// spelling that every step uses: "site/", "./site" and "site/." are "site",
// as shell completion and habit write it.
std::expected<std::filesystem::path, diagnostics::ErrorReport>
choose_root(const std::optional<std::filesystem::path> &given, const std::filesystem::path &cwd) {
  if (given) {
    return files::settled_site_root(*given);
  }
  auto found = find_site_root(cwd);
  if (!found) {
    return found;
  }
  return files::settled_site_root(*found);
}

// Drafts are fixed to false, so a build leaves them out; only serve can turn them on. On success
// the outcome's value is dropped, since the caller needs only success or the report.
Report dispatch_build(const Cli &cli, const std::filesystem::path &root) {
  const build::BuildFlags flags{.quick = cli.quick,
                                .clean_output = cli.clean_output,
                                .drafts = false,
                                .allow_external_renderers = cli.allow_external_renderers,
                                .refresh_renderers = cli.refresh_renderers};
  auto outcome = build::build_site(root, flags, nullptr);
  if (!outcome) {
    return std::unexpected(std::move(outcome.error()));
  }
  return {};
}

// Translates the parsed address into the server's own host type. All 16 bytes are copied, and for
// IPv4 only the first 4 carry the address.
server::ServeSettings serve_settings(const ServeArgs &serve) {
  server::ServeSettings settings;
  settings.host.v6 = serve.host.family == IpAddress::Family::V6;
  settings.host.bytes = serve.host.bytes;
  settings.port = serve.port;
  settings.clean_output = serve.clean_output;
  settings.drafts = serve.drafts;
  settings.allow_external_renderers = serve.allow_external_renderers;
  settings.refresh_renderers = serve.refresh_renderers;
  return settings;
}

Report dispatch_serve(const Cli &cli, const ServeArgs &serve, const std::filesystem::path &root) {
  // These are the flags given before "serve". A "--clean-output" after it is stored in the serve
  // arguments and is accepted.
  if (cli.quick || cli.clean_output) {
    return fail("--quick and --clean-output apply to builds, not `zarvo serve`");
  }
  // The port parser already refuses values below 1024; this check covers ServeArgs that were
  // filled in without it.
  if (serve.port < 1024) {
    return std::unexpected<diagnostics::ErrorReport>(std::make_unique<PrivilegedPort>(serve.port));
  }
  return server::serve_site(root, serve_settings(serve));
}

[[noreturn]] void exit_with(const ParserExit &exit) {
  std::FILE *stream = exit.to_stdout ? stdout : stderr;
  std::fwrite(exit.text.data(), 1, exit.text.size(), stream);
  std::exit(exit.status); // flushes the standard streams
}

} // namespace

Report run_cli(const Cli &cli, const std::filesystem::path &cwd) {
  if (cli.serve) {
    // Serve takes its root from its own arguments, so "--root a serve --root b" uses b. The root
    // is chosen before the flags and port are checked, so a failed search is reported ahead of
    // them.
    auto root = choose_root(cli.serve->root, cwd);
    if (!root) {
      return std::unexpected(std::move(root.error()));
    }
    return dispatch_serve(cli, *cli.serve, *root);
  }
  auto root = choose_root(cli.root, cwd);
  if (!root) {
    return std::unexpected(std::move(root.error()));
  }
  return dispatch_build(cli, *root);
}

Report run_command_line(std::span<const char *const> argv) {
  const CommandSpec spec = build_command_line();
  // Skips the program name, and the check for an empty list keeps the start from moving past the
  // end.
  const std::vector<std::string> args(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  auto parsed = parse_arguments(spec, args);
  if (!parsed) {
    exit_with(parsed.error());
  }
  const Cli cli = read_cli(*parsed);
  std::error_code error;
  // The error_code overload turns a failure into a report instead of an exception. The directory
  // is read even when a root was given, so a failure here stops the command either way.
  const std::filesystem::path cwd = std::filesystem::current_path(error);
  if (error) {
    return std::unexpected<diagnostics::ErrorReport>(
        std::make_unique<diagnostics::SystemError>(error));
  }
  // Before the build or the server makes anything, so that a stop at any
  // moment of either runs the ending.
  cleanup::end_on_stop_signals();
  return run_cli(cli, cwd);
}

} // namespace zarvo::cli
