// Test support: builds of a scratch site by the real binary, run quietly
// (under strace, or with a descriptor limit, where a test asks), and what
// they left that a build makes only for a moment.
#pragma once

#include "src/files/testing/test_tree.h"

#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::e2e {

// A site of one page with a copied asset, a stream renderer and a
// workspace renderer, below `tree` at "site", so that a build makes every
// kind of thing it makes for a moment.
void write_renderer_site(files::testing::TempTree &tree);

// Runs `command`, TMPDIR set to `temporary`, its output dropped, and its
// descriptors limited to `descriptors` where given; its wait status. One
// still running after the bound is killed.
int run_quietly(const std::vector<std::string> &command, const std::filesystem::path &temporary,
                std::optional<rlim_t> descriptors = std::nullopt);

// What a build made for a moment and left: paths below `site` and in
// `temporary`.
std::vector<std::string> leftovers(const std::filesystem::path &site,
                                   const std::filesystem::path &temporary);

// Whether strace can trace here (not in every container).
bool strace_runs();

} // namespace zarvo::e2e
