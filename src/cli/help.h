// The help, usage and version texts of the command line.
#pragma once

#include "src/cli/command.h"

#include <string>
#include <string_view>

namespace zarvo::cli {

// "--port <PORT>", or the bare name of a switch.
std::string option_label(const OptionSpec &option);

// "zarvo 0.10.1\n"
std::string render_version(const CommandSpec &spec);

// The about text, usage, commands and options (in definition order, with
// their help texts and defaults). `path` names the level ("zarvo serve").
std::string render_help(const CommandSpec &spec, std::string_view path);

// "Usage: zarvo [OPTIONS] [COMMAND]" for the level.
std::string render_usage(const CommandSpec &spec, std::string_view path);

} // namespace zarvo::cli
