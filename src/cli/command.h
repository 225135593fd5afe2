// The command-line definition: the command, its options and its one
// subcommand, as data that the parser and the help writer both read.
#pragma once

#include "src/cli/values.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::cli {

// Turns an option's raw text into its value, or explains why it cannot.
using ValueParser = std::expected<OptionValue, std::string> (*)(std::string_view raw);

// One long option. Switches have no value name and no parser.
struct OptionSpec {
  std::string_view name;       // with its dashes: "--root"
  std::string_view value_name; // "ROOT"; empty for a switch
  std::string_view help;
  std::optional<std::string_view> default_text; // parsed when the option is absent
  ValueParser parse = nullptr;

  bool takes_value() const { return parse != nullptr; }
};

struct CommandSpec {
  std::string_view name;
  std::string_view about;
  std::optional<std::string_view> version; // offers --version when set
  std::vector<OptionSpec> options;         // in help order
  std::vector<CommandSpec> subcommands;
};

// The zarvo command: version 0.10.1, the top-level build switches and
// --root, and `serve` with its own options. Options are long-only; each level
// has --help, the top level also --version.
CommandSpec build_command_line();

} // namespace zarvo::cli
