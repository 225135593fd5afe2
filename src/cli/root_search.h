// The search for the site root when none was given.
#pragma once

#include "src/diagnostics/diagnostic.h"

#include <expected>
#include <filesystem>

namespace zarvo::cli {

// The nearest directory, from `start` upward to the file-system root, whose
// zarvo.toml is a regular file and whose content/ and templates/ are
// directories (links followed; anything that cannot be inspected fails its
// test). The accepted candidate is returned exactly as formed. Fails with
// "could not find a site root containing zarvo.toml, content/, and
// templates/".
std::expected<std::filesystem::path, diagnostics::ErrorReport>
find_site_root(const std::filesystem::path &start);

} // namespace zarvo::cli
