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
  return {optional_root(parsed),
          parsed.has("--clean-output"),
          parsed.has("--drafts"),
          parsed.has("--allow-external-renderers"),
          parsed.has("--refresh-renderers"),
          parsed.get<IpAddress>("--host"),
          parsed.get<std::uint16_t>("--port")};
}

} // namespace

Cli read_cli(const ParsedCommand &parsed) {
  Cli cli{parsed.has("--quick"),
          parsed.has("--clean-output"),
          parsed.has("--allow-external-renderers"),
          parsed.has("--refresh-renderers"),
          optional_root(parsed),
          std::nullopt};
  if (parsed.subcommand_name == "serve") {
    cli.serve = read_serve(*parsed.subcommand);
  }
  return cli;
}

} // namespace zarvo::cli
