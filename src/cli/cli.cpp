/*
 * Turns a finished parse into the plain structs the rest of the program reads, looking up each
 * value by its dashed option name. Those names and the value types asked for must agree with the
 * definition in build_command_line().
 */
#include "src/cli/cli.h"

namespace zarvo::cli {
namespace {

std::optional<std::filesystem::path> optional_root(const ParsedCommand &parsed) {
  if (!parsed.has("--root")) {
    return std::nullopt;
  }
  return parsed.get<std::filesystem::path>("--root");
}

ServeArgs read_serve(const ParsedCommand &parsed) {
  // --host and --port are read without a has() check because their definitions carry default
  // texts; --root has none, so its absence becomes nullopt.
  return {.root = optional_root(parsed),
          .clean_output = parsed.has("--clean-output"),
          .drafts = parsed.has("--drafts"),
          .allow_external_renderers = parsed.has("--allow-external-renderers"),
          .refresh_renderers = parsed.has("--refresh-renderers"),
          .host = parsed.get<IpAddress>("--host"),
          .port = parsed.get<std::uint16_t>("--port")};
}

} // namespace

Cli read_cli(const ParsedCommand &parsed) {
  Cli cli{.quick = parsed.has("--quick"),
          .clean_output = parsed.has("--clean-output"),
          .allow_external_renderers = parsed.has("--allow-external-renderers"),
          .refresh_renderers = parsed.has("--refresh-renderers"),
          .root = optional_root(parsed),
          .serve = std::nullopt};
  if (parsed.subcommand_name == "serve") {
    cli.serve = read_serve(*parsed.subcommand);
  }
  return cli;
}

} // namespace zarvo::cli
