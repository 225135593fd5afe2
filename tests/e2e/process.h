// Runs a program to completion and captures what it printed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::e2e {

struct ProcessResult {
  int status = -1; // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

// `text` with every `from` replaced by `to`: a site's scratch path by the
// name that expectations give it.
std::string replace_all(std::string text, std::string_view from, std::string_view to);

// This process's environment, one "NAME=value" entry each.
std::vector<std::string> inherited_environment();

// The entries of `base` less every variable that `env` sets, then `env`.
std::vector<std::string> environment_with(const std::vector<std::string> &base,
                                          const std::vector<std::string> &env);

// Runs `program` with `args` in `cwd`, standard input from /dev/null, the
// "NAME=value" entries of `environment` as its whole environment, and its
// address space limited to `address_space_kib` when given, killing it after
// two minutes (status 128 + 9); the two outputs are captured through files
// in `scratch`.
ProcessResult run_process(const std::filesystem::path &program,
                          const std::vector<std::string> &args, const std::filesystem::path &cwd,
                          const std::vector<std::string> &environment,
                          const std::filesystem::path &scratch,
                          std::optional<unsigned long long> address_space_kib = std::nullopt);

} // namespace zarvo::e2e
