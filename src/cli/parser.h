// A small parser of long options and subcommands over a CommandSpec. It
// answers help and version requests and malformed command lines itself, as
// a ParserExit: the text to print, where, and the exit status.
#pragma once

#include "src/cli/command.h"

#include <map>
#include <memory>
#include <span>

namespace zarvo::cli {

// The options of one command level. Switches that were given hold true;
// value options hold the parsed value or their parsed default.
struct ParsedCommand {
  std::map<std::string, OptionValue, std::less<>> values;
  std::string subcommand_name; // empty without a subcommand
  std::unique_ptr<ParsedCommand> subcommand;

  bool has(std::string_view option) const { return values.contains(option); }
  template <class T> const T &get(std::string_view option) const {
    return std::get<T>(values.find(option)->second);
  }
};

struct ParserExit {
  int status;       // 0 for help and version, 2 for a malformed command line
  bool to_stdout;   // help and version go to standard output
  std::string text; // ends with a line break
};

// Parses `args` (without the program name) against `spec`. Options of a
// level are accepted only before its subcommand; "--name value" and
// "--name=value" are both accepted; an option may be given once.
std::expected<ParsedCommand, ParserExit> parse_arguments(const CommandSpec &spec,
                                                         std::span<const std::string> args);

} // namespace zarvo::cli
