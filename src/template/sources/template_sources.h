// The template files of one folder (the site's templates/ or a kit's
// templates folder) and the names they are registered under.
#pragma once

#include "src/errors/template_error.h"
#include "src/files/logical_path.h"

#include <expected>
#include <filesystem>
#include <string_view>
#include <vector>

namespace zarvo::templates {

using files::TemplateName;

// One template file found by a walk.
struct TemplateSource {
  std::filesystem::path path; // the folder joined with the file's relative path
  TemplateName name;          // the relative path (a kit file: still without its namespace)
  bool from_kit = false;
};

// Every regular file below `directory` in walk order (sorted by name bytes,
// a folder before its contents), hidden files included. Fails at the walk's
// first error, at the first symbolic link (before any name is examined), or
// at the first file whose relative path is not UTF-8 without backslashes.
// Paths in errors are shown relative to `site_root`.
std::expected<std::vector<TemplateSource>, errors::TemplateError>
collect_template_sources(const std::filesystem::path &directory, bool from_kit,
                         const std::filesystem::path &site_root);

// "kit/" + kit name + "/" + the spelling of `name`; a name that is no
// logical path fails with NonUtf8Path naming `error_path`.
std::expected<TemplateName, errors::TemplateError>
kit_template_name(std::string_view kit_name, const files::LogicalPath &name,
                  const std::filesystem::path &error_path, const std::filesystem::path &site_root);

} // namespace zarvo::templates
