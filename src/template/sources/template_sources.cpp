/*
 * Turns the files below a folder into named templates and puts kit names below their namespace.
 * The walk's entries are gone through twice, first to refuse links and then to name the regular
 * files, and the first failure returns an error instead of a partial list. Kit files leave the
 * collection without their namespace, which kit_template_name adds as a separate step.
 */
#include "src/template/sources/template_sources.h"

#include "src/diagnostics/path_display.h"
#include "src/files/relative_path.h"
#include "src/files/source_names.h"
#include "src/files/walk.h"

namespace zarvo::templates {
namespace {

using errors::TemplateError;

// The walker's message with the folder's full path shown as `shown`.
std::string walk_message(const files::WalkError &error, const std::filesystem::path &directory,
                         const std::filesystem::path &shown) {
  std::string message = error.message();
  const std::string full = diagnostics::display_path(directory);
  const std::string relative = diagnostics::display_path(shown);
  // An empty text is found at every position, so the loop below would never end.
  if (full.empty()) {
    return message;
  }
  // The search resumes behind the inserted text, so a shown path that contains the full one is not
  // replaced again.
  for (std::size_t at = message.find(full); at != std::string::npos;
       at = message.find(full, at + relative.size())) {
    message.replace(at, full.size(), relative);
  }
  return message;
}

} // namespace

std::expected<std::vector<TemplateSource>, TemplateError>
collect_template_sources(const std::filesystem::path &directory, bool from_kit,
                         const std::filesystem::path &site_root) {
  const auto shown = [&site_root](const std::filesystem::path &path) {
    return files::path_relative_to_root(site_root, path);
  };
  auto walked = files::walk_directory(directory);
  if (!walked) {
    const std::filesystem::path folder = shown(directory);
    return std::unexpected(TemplateError::Walk{
        folder, errors::WalkFailure(walk_message(walked.error(), directory, folder))});
  }
  // Links are refused before any name is looked at. The walked folder itself
  // may be reached through one.
  for (const files::WalkEntry &entry : *walked) {
    if (entry.depth > 0 && entry.type == files::FileType::symlink) {
      return std::unexpected(TemplateError::TemplateSymlink{shown(entry.path)});
    }
  }
  std::vector<TemplateSource> sources;
  for (const files::WalkEntry &entry : *walked) {
    // Folders are skipped without a look at their names, so a badly named folder matters only once
    // it holds a file.
    if (entry.type != files::FileType::regular) {
      continue;
    }
    const std::filesystem::path relative = files::path_relative_to_root(directory, entry.path);
    std::optional<files::LogicalPath> name;
    // The raw bytes are checked before a logical path is made from them. A refusal by either step
    // leaves the name empty and ends in the same NonUtf8Path error.
    if (files::is_utf8_path_without_backslashes(relative.native())) {
      name = files::make_logical_path(relative);
    }
    if (!name) {
      return std::unexpected(TemplateError::NonUtf8Path{shown(entry.path)});
    }
    sources.push_back({entry.path, TemplateName(std::move(*name)), from_kit});
  }
  return sources;
}

std::expected<TemplateName, TemplateError>
kit_template_name(std::string_view kit_name, const files::LogicalPath &name,
                  const std::filesystem::path &error_path, const std::filesystem::path &site_root) {
  std::string text = "kit/";
  text.append(kit_name).append("/").append(name.spelling());
  // The joined text is parsed as a whole, so a bad kit name is caught too: ".." with a.html gives
  // "kit/../a.html", which is refused.
  std::optional<files::LogicalPath> full = files::parse_logical_path(text);
  if (!full) {
    return std::unexpected(
        TemplateError::NonUtf8Path{files::path_relative_to_root(site_root, error_path)});
  }
  return TemplateName(std::move(*full));
}

} // namespace zarvo::templates
