// The program's entry after process start-up: parse the command line, find
// the site root, and run one build or the development server.
#pragma once

#include "src/cli/cli.h"
#include "src/diagnostics/diagnostic.h"

#include <expected>
#include <filesystem>
#include <span>

namespace zarvo::cli {

// Runs the command that `argv` (the process arguments, the program name
// first) asks for. Help and version requests and malformed command lines are
// answered by the parser, which prints and ends the process (status 0 or 2).
// Otherwise the result is success or the one report to print.
std::expected<void, diagnostics::ErrorReport> run_command_line(std::span<const char *const> argv);

// What run_command_line does once the command line is read: choose the root
// (from `cwd` when none was given) and dispatch.
std::expected<void, diagnostics::ErrorReport> run_cli(const Cli &cli,
                                                      const std::filesystem::path &cwd);

} // namespace zarvo::cli
