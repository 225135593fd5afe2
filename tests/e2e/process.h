// Runs a program to completion and captures what it printed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::e2e {

struct ProcessResult {
  int status = -1; // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

// Runs `program` with `args` in `cwd`, standard input from /dev/null and
// this process's environment with the "NAME=value" entries of `env` set over
// it, and its address space limited to `address_space_kib` when given,
// killing it after two minutes (status 128 + 9); the two outputs are
// captured through files in `scratch`.
ProcessResult run_process(const std::filesystem::path &program,
                          const std::vector<std::string> &args, const std::filesystem::path &cwd,
                          const std::vector<std::string> &env, const std::filesystem::path &scratch,
                          std::optional<unsigned long long> address_space_kib = std::nullopt);

// The whole text of `path`; empty when it cannot be read.
std::string read_file(const std::filesystem::path &path);

} // namespace zarvo::e2e
