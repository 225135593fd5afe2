// The configuration's own rules for the output paths written in zarvo.toml,
// on top of the output area's OutputPath.
#pragma once

#include "src/output/output_path.h"

#include <string_view>

namespace zarvo::config {

// The first component is exactly "__zarvo", the namespace of the files
// Zarvo itself publishes.
bool starts_with_reserved_namespace(const output::OutputPath &path);

// The text after the last "." of the last component; empty when it has no
// "." or its only "." is its first character.
std::string_view last_extension(std::string_view path);

} // namespace zarvo::config
