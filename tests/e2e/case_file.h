// One end-to-end case: tests/sites/<case>/case.txt and the files beside it.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::e2e {

struct CaseFile {
  std::vector<std::string> args; // "$SITE" not yet replaced
  std::filesystem::path cwd;     // relative to the copied site; empty for the site itself
  int status = 0;
  std::optional<std::filesystem::path> output; // the output folder compared with expected/
  std::vector<std::string> env; // "NAME=value" set for the run over the inherited environment
  // One run for each entry, in an environment of these "NAME=value" alone
  // (and `env`), none inherited; empty for one run in the inherited one.
  std::vector<std::vector<std::string>> clean_envs;
  // The run's limit of address space in KiB, as `ulimit -v` sets it.
  std::optional<unsigned long long> address_space_kib;
  // Named pipes made in the copied site before the run, relative to it.
  std::vector<std::filesystem::path> fifos;
};

// Reads case.txt: lines "key: value" with the keys args, cwd, status,
// output, env, clean_env, address_space and fifo (which may be repeated);
// blank lines and lines beginning with "#" are skipped. Arguments, and the
// NAME=value words of env and clean_env, are separated by spaces;
// a double-quoted word may hold spaces or be empty ("" is the empty
// argument), with \" and \\ inside.
std::expected<CaseFile, std::string> parse_case_file(const std::string &text);

} // namespace zarvo::e2e
