/*
 * Builds the command tree as data: options that both levels accept are made once and copied into
 * each, while the rest are written in place. A value option points to one of the parse functions
 * here, which hand the raw text on. The specs hold string views, so their texts must outlive them,
 * as these literals do.
 */
#include "src/cli/command.h"

namespace zarvo::cli {
namespace {

// OptionSpec stores a plain function pointer, so every value parser needs exactly this signature.
std::expected<OptionValue, std::string> parse_root(std::string_view raw) {
  return parse_root_argument(raw);
}
std::expected<OptionValue, std::string> parse_host(std::string_view raw) {
  return parse_host_argument(raw);
}
std::expected<OptionValue, std::string> parse_port(std::string_view raw) {
  return parse_port_argument(raw);
}

constexpr std::string_view quick_help =
    "Only render pages newer than their page definition and content files";
constexpr std::string_view clean_output_help =
    "Replace a non-empty output directory that Zarvo does not yet manage";
constexpr std::string_view allow_external_help =
    "Permit selected renderer profiles to start configured external programs";
constexpr std::string_view refresh_help =
    "Ignore renderer-cache hits and refresh selected renderer results";
constexpr std::string_view root_help =
    "Site root; defaults to the nearest ancestor with zarvo.toml, content/, and templates/";

} // namespace

CommandSpec build_command_line() {
  // A null parser is what makes an option a switch: takes_value() tests only that pointer, not the
  // empty value name.
  const OptionSpec clean_output{"--clean-output", {}, clean_output_help, {}, nullptr};
  const OptionSpec allow_external{
      "--allow-external-renderers", {}, allow_external_help, {}, nullptr};
  const OptionSpec refresh{"--refresh-renderers", {}, refresh_help, {}, nullptr};
  // No default text here, so a missing --root stays distinguishable from a given one.
  const OptionSpec root{"--root", "ROOT", root_help, {}, parse_root};

  // The order of this list is the order in the help. The nullopt version means `serve` offers no
  // --version.
  CommandSpec serve{"serve",
                    "Build, serve, and live-reload a site for local development",
                    std::nullopt,
                    {root,
                     clean_output,
                     {"--drafts", {}, "Include draft pages in this local preview", {}, nullptr},
                     allow_external,
                     refresh,
                     {"--host", "HOST", "IP address to bind; defaults to the local machine only",
                      "127.0.0.1", parse_host},
                     {"--port", "PORT",
                      "First unprivileged port to try; Zarvo chooses the next free port if needed",
                      "1111", parse_port}},
                    {}};
  return {"zarvo",
          "Build and serve a Zarvo static site",
          "0.10.1",
          {{"--quick", {}, quick_help, {}, nullptr}, clean_output, allow_external, refresh, root},
          {std::move(serve)}};
}

} // namespace zarvo::cli
