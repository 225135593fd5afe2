// The scratch site of the tests that run the real binary on renderer
// programs.
#pragma once

#include "src/files/testing/test_tree.h"

#include <string_view>

namespace zarvo::e2e {

// A site below `tree`/site of one page with a copied asset, a request to a
// stream renderer `shout` (its body upper-cased, in a paragraph) and one to
// a workspace renderer `copy`, whose program is /bin/sh with
// `workspace_arguments`, the items of its TOML argument list as written.
void write_renderer_site(files::testing::TempTree &tree, std::string_view workspace_arguments);

} // namespace zarvo::e2e
