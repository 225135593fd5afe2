// Loading the site configuration: zarvo.toml from its file to the validated
// SiteConfig, the second step of every build.
#pragma once

#include "src/config/config_error.h"
#include "src/config/site_config.h"

#include <expected>
#include <filesystem>

namespace zarvo::config {

// Reads `config_path` (the layout's zarvo.toml), parses it, reads the raw
// tables, validates them, then, when [kit] is configured, reads the
// [kit].extra table with its spans (both kit and kit.extra must be tables
// written with a header or dotted keys, not inline). Last, every validated
// part that points into zarvo.toml later gets the configuration text, named
// relative to `root`. The first failure is the result. Writes nothing.
std::expected<SiteConfig, ConfigError> load_site_config(const std::filesystem::path &config_path,
                                                        const std::filesystem::path &root);

} // namespace zarvo::config
