// The parsed command line in typed form.
#pragma once

#include "src/cli/parser.h"

#include <filesystem>
#include <optional>

namespace zarvo::cli {

// The options of `serve`.
struct ServeArgs {
  std::optional<std::filesystem::path> root;
  bool clean_output = false;
  bool drafts = false;
  bool allow_external_renderers = false;
  bool refresh_renderers = false;
  IpAddress host;         // default 127.0.0.1
  std::uint16_t port = 0; // default 1111
};

// The top-level command line. Its options are the build's; `serve` has its
// own and inherits none of them.
struct Cli {
  bool quick = false;
  bool clean_output = false;
  bool allow_external_renderers = false;
  bool refresh_renderers = false;
  std::optional<std::filesystem::path> root;
  std::optional<ServeArgs> serve;
};

// Reads the parse of the definition of build_command_line().
Cli read_cli(const ParsedCommand &parsed);

} // namespace zarvo::cli
