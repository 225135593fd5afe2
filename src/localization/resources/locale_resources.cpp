/*
 * Turns one locale folder into a table of declarations, or into the first failure met. The folder
 * itself is inspected first, then its whole tree is listed and the links, extensions and names in
 * it are checked; only then is a file opened, so a misplaced entry wins over a fault in some
 * file's text. The files are then read one after another into one LocaleResources, which carries
 * the names seen and the newest time from file to file. It is returned only when the last file has
 * succeeded.
 */
#include "src/localization/resources/locale_resources.h"

#include "src/diagnostics/path_display.h"
#include "src/files/read_text.h"
#include "src/files/relative_path.h"
#include "src/files/source_names.h"
#include "src/files/walk.h"
#include "src/localization/ftl/resource_checks.h"

namespace zarvo::localization {
namespace {

using Error = errors::LocalizationError;
using std::filesystem::path;

template <class T> using Loaded = std::expected<T, Error>;

// The folder's own state: nothing to load, a folder to walk, or a failure.
Loaded<bool> folder_exists(const path &directory) {
  // Links are not followed here, so a folder that is itself a link shows up as a link and is
  // refused below, even when its target is a proper folder.
  const auto type = files::file_type_no_follow(directory);
  if (!type) {
    // Only a missing entry counts as absent. Any other error is reported, since a folder that
    // cannot be inspected must not pass for one without messages.
    if (type.error() == std::errc::no_such_file_or_directory) {
      return false;
    }
    return std::unexpected(Error::Inspect{directory, diagnostics::SystemError(type.error())});
  }
  if (*type == files::FileType::symlink) {
    return std::unexpected(Error::Symlink{directory});
  }
  if (*type != files::FileType::directory) {
    return std::unexpected(Error::NotDirectory{directory});
  }
  return true;
}

bool has_ftl_extension(const path &file) {
  return files::file_extension(file.filename().native()) == "ftl";
}

// The regular files of the walk, after the link and extension checks over
// the whole tree.
Loaded<std::vector<path>> checked_files(const std::vector<files::WalkEntry> &entries) {
  std::vector<path> files;
  for (const files::WalkEntry &entry : entries) {
    // The link test comes before the extension test, so a link named linked.ftl is refused as a
    // link although its name would do.
    if (entry.type == files::FileType::symlink) {
      return std::unexpected(Error::Symlink{entry.path});
    }
    // Only regular files need the extension; a directory may have any name, and its own entries
    // are checked as the walk lists them.
    if (entry.type == files::FileType::regular) {
      if (!has_ftl_extension(entry.path)) {
        return std::unexpected(Error::Format{entry.path});
      }
      files.push_back(entry.path);
    }
  }
  return files;
}

// No two files whose paths below the folder differ only by normalisation.
Loaded<void> check_names(const path &directory, const std::vector<path> &files) {
  // Each pair sets the path below the folder, which is compared, beside the full path.
  std::vector<files::SourcePathPair> pairs;
  for (const path &file : files) {
    auto relative = files::relative_path_below(directory, file);
    if (!relative) {
      return std::unexpected(Error::OutsideDirectory{directory, file});
    }
    pairs.emplace_back(std::move(*relative), file);
  }
  if (auto collision = files::detect_normalization_collisions(std::move(pairs))) {
    return std::unexpected(
        errors::NormalizationCollision{std::move(collision->first), std::move(collision->second)});
  }
  return {};
}

diagnostics::DiagnosticSource source_of(const MessageOrigin &origin,
                                        std::optional<std::string> language) {
  return {*origin.text, diagnostics::display_path(*origin.path), std::move(language)};
}

// The second declaration is the main subject of the report and the first is attached as the
// related place. Only the main source is given a language.
Error duplicate(const FluentDeclaration &second, const MessageOrigin &origin,
                const MessageOrigin &first, const bcp47::Locale &locale) {
  return errors::DuplicateDiagnostic{second.id,
                                     locale,
                                     source_of(origin, "Fluent"),
                                     origin.span,
                                     {errors::FirstMessage{source_of(first, {}), first.span}}};
}

// Reads one file and enters its declarations.
Loaded<void> load_file(const path &file, const bcp47::Locale &locale, const path &site_root,
                       LocaleResources &resources) {
  auto text = files::read_utf8_file(file);
  if (!text) {
    return std::unexpected(Error::Read{file, diagnostics::SystemError(text.error())});
  }
  const auto modified = files::file_modified_time(file);
  if (!modified) {
    return std::unexpected(Error::Inspect{file, diagnostics::SystemError(modified.error())});
  }
  // For the first file value_or supplies that file's own time, so the optional is set from then
  // on. It stays empty when the folder holds no files.
  resources.newest_modified =
      files::newest(resources.newest_modified.value_or(*modified), *modified);
  // Parsing has to come before the text is moved into its shared string below; `*text` must not be
  // read after that.
  auto parsed = parse_fluent_resource(file, *text, site_root);
  if (!parsed) {
    return std::unexpected(std::move(parsed.error()));
  }
  LocaleFile loaded{files::path_relative_to_root(site_root, file),
                    std::make_shared<const std::string>(std::move(*text)),
                    std::move(parsed->resource)};
  const auto shared_path = std::make_shared<const path>(loaded.path);
  for (const FluentDeclaration &declaration : parsed->declarations) {
    // The origin shares ownership of the path, text and resource, so it stays valid when `loaded`
    // is moved into the list and when that list grows.
    MessageOrigin origin{shared_path, loaded.text, loaded.resource, declaration.span};
    // The lookup goes by name, which for a term lacks the dash, so the message hello and the term
    // -hello clash. The report shows the id, where the dash is kept.
    const auto found = resources.declarations.find(declaration.name);
    if (found != resources.declarations.end()) {
      return std::unexpected(duplicate(declaration, origin, found->second, locale));
    }
    resources.declarations.emplace(declaration.name, std::move(origin));
  }
  // This must follow the loop, which still takes the text and resource from `loaded`.
  resources.files.push_back(std::move(loaded));
  return {};
}

} // namespace

std::expected<LocaleResources, errors::LocalizationError>
load_locale_resources(const path &directory, const bcp47::Locale &locale, const path &site_root) {
  auto exists = folder_exists(directory);
  if (!exists || !*exists) {
    // Here `exists` holds either an error or false; false means an absent folder and gives empty
    // resources, not a failure.
    return exists ? Loaded<LocaleResources>{} : std::unexpected(std::move(exists.error()));
  }
  auto entries = files::walk_directory(directory);
  if (!entries) {
    return std::unexpected(Error::Walk{directory, std::move(entries.error())});
  }
  auto files = checked_files(*entries);
  if (!files) {
    return std::unexpected(std::move(files.error()));
  }
  if (auto named = check_names(directory, *files); !named) {
    return std::unexpected(std::move(named.error()));
  }
  LocaleResources resources;
  for (const path &file : *files) {
    if (auto loaded = load_file(file, locale, site_root, resources); !loaded) {
      return std::unexpected(std::move(loaded.error()));
    }
  }
  return resources;
}

} // namespace zarvo::localization
