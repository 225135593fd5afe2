// The formats of structured data files, chosen by file extension.
#pragma once

#include <filesystem>
#include <optional>

namespace zarvo::structured {

enum class StructuredTextFormat { Toml, Json };

// Toml for the extension "toml", Json for "json", compared byte for byte
// (data.TOML is not structured); nothing for any other file name, and for
// a name without an extension (".toml" has none).
std::optional<StructuredTextFormat> structured_format_of(const std::filesystem::path &file_name);

} // namespace zarvo::structured
