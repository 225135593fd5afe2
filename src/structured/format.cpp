#include "src/structured/format.h"

#include "src/files/source_names.h"

namespace zarvo::structured {

std::optional<StructuredTextFormat> structured_format_of(const std::filesystem::path &file_name) {
  // The extension is a view into the name, so the name must outlive it.
  const std::filesystem::path name = file_name.filename();
  const std::optional<std::string_view> extension = files::file_extension(name.native());
  if (extension == "toml") {
    return StructuredTextFormat::Toml;
  }
  if (extension == "json") {
    return StructuredTextFormat::Json;
  }
  return std::nullopt;
}

} // namespace zarvo::structured
