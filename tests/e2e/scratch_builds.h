// Test support: builds of a scratch site by the real binary, run quietly
// (under strace, or with a descriptor limit, where a test asks), and what
// they left that a build makes only for a moment.
#pragma once

#include "src/files/testing/test_tree.h"

#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::e2e {

// The arguments of the workspace renderer of write_renderer_site's site,
// unless a test gives its own: /bin/sh copies its input into a paragraph.
inline constexpr std::string_view copy_arguments =
    "'-c', '{ printf \"<p>\"; cat \"$1\"; printf \"</p>\"; } > \"$2\"', 'sh', "
    "'{input_file}', '{output_file}'";

// A site of one page with a copied asset, a stream renderer `shout` (its
// body upper-cased, in a paragraph) and a workspace renderer `copy` whose
// program is /bin/sh with `workspace_arguments` (the items of its TOML
// argument list as written), below `tree` at "site", so that a build makes
// every kind of thing it makes for a moment.
void write_renderer_site(files::testing::TempTree &tree,
                         std::string_view workspace_arguments = copy_arguments);

// Sets, in a process about to start a build under strace, TMPDIR to
// `temporary` and what a sanitizer build needs there: LeakSanitizer cannot
// look at a traced process, and would fail every run that ends by
// returning.
void set_traced_environment(const std::filesystem::path &temporary);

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
