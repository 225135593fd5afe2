/*
 * Loads a locale's directory descriptors into a map keyed by folder. Each file is read, parsed,
 * passed through the schema and then through the metadata and policy checks, and the resulting
 * record owns the text that its spans refer to. Once all records are in the map, the checks
 * between descriptors run over the whole of it. The first failure at any stage ends the load, and
 * no partial map is returned.
 */
#include "src/site/policy/descriptors.h"

#include "src/config/failure.h"
#include "src/errors/page_diagnostics.h"
#include "src/files/diagnostic_source.h"
#include "src/files/read_text.h"
#include "src/files/relative_path.h"
#include "src/site/discovery/content_walk.h"
#include "src/site/policy/descriptor_checks.h"
#include "src/site/policy/descriptor_file.h"
#include "src/site/policy/descriptor_pages.h"

#include "lib/toml/parse.h"

namespace zarvo::site {
namespace {

using Failure = std::unexpected<errors::SiteError>;

errors::SiteError io_error(const std::filesystem::path &path, std::error_code error) {
  return errors::Io{path, diagnostics::SystemError(error)};
}

// Both the parser and the schema reader may report an error without a position. The range is then
// left empty instead of pointing falsely at the start of the file.
errors::TomlReadError toml_read_error(std::string message, std::optional<toml::Span> span) {
  errors::TomlReadError error{std::move(message), std::nullopt};
  if (span) {
    error.range = errors::TomlReadError::Range{span->start, span->end};
  }
  return error;
}

// The descriptor's metadata values: no dates, no authors.
std::expected<MetadataValues, errors::SiteError> read_folder_metadata(DirectoryDescriptor &raw,
                                                                      const DefinitionText &file) {
  RawMetadataFields fields;
  // The three texts are moved out of `raw`, so they must not be read from it after this call,
  // while `extra` is copied.
  fields.title = std::move(raw.title);
  fields.description = std::move(raw.description);
  fields.summary = std::move(raw.summary);
  fields.extra = raw.extra;
  return read_metadata_values(std::move(fields), file, nullptr);
}

// Everything after the schema: the record's values and policies.
std::expected<DirectoryRecord, errors::SiteError>
check_descriptor(DirectoryDescriptor raw, DirectoryRecord record, const DefinitionText &file,
                 const DescriptorContext &context) {
  auto metadata = read_folder_metadata(raw, file);
  if (!metadata) {
    return Failure(std::move(metadata.error()));
  }
  record.metadata = std::move(*metadata);
  const RawTextList no_names;
  // Both branches name existing objects, so the reference binds to one of them without a copy.
  // `no_names` has to stay declared in this scope for the reference to remain valid.
  const RawTextList &required = raw.metadata ? raw.metadata->required : no_names;
  auto requirements =
      read_metadata_requirements(required.value, file, RequirementFlavour::directory);
  if (!requirements) {
    return Failure(std::move(requirements.error()));
  }
  record.directory_requirements = std::move(*requirements);
  if (raw.pages) {
    if (auto applied = apply_page_policy(*raw.pages, record, file, context.collections,
                                         context.sitemap_configured);
        !applied) {
      return Failure(std::move(applied.error()));
    }
  }
  return record;
}

} // namespace

std::expected<DirectoryRecord, errors::SiteError>
read_descriptor_record(const std::filesystem::path &path, const DescriptorContext &context) {
  auto read = files::read_utf8_file(path);
  if (!read) {
    return Failure(io_error(path, read.error()));
  }
  const std::filesystem::path shown = files::path_relative_to_root(context.site_root, path);
  // The record keeps the one copy of the text; the document reads from it.
  DirectoryRecord record{};
  // The text is moved into the shared source here, so `*read` must not be used for it afterwards.
  record.source = std::make_shared<const diagnostics::DiagnosticSource>(
      files::make_diagnostic_source(shown, std::move(*read), "TOML"));
  // The view points into the source object on the heap. Moving the record further down moves only
  // the shared pointer, so `text` and the document parsed from it stay usable during the checks.
  const std::string_view text = record.source->text;
  auto document = toml::parse(text);
  if (!document) {
    return Failure(errors::make_toml_diagnostic_source(
        path, text, toml_read_error(document.error().message, document.error().span),
        context.site_root));
  }
  auto raw = read_directory_descriptor(document->root().as_value());
  if (!raw) {
    return Failure(errors::make_toml_diagnostic_source(
        path, text, toml_read_error(std::move(raw.error().message), raw.error().span),
        context.site_root));
  }
  // The schema accepts `draft` with any value, and its mere presence is refused here, so `draft =
  // false` fails as well. This comes before the metadata and policy checks.
  if (raw->draft) {
    return Failure(errors::build_page_diagnostic_under_root(
        context.site_root, path, text, config::to_span(raw->draft->span()),
        "field `draft` belongs only in a .page file; directory descriptors do not inherit "
        "publication state"));
  }
  auto relative = relative_to_content_root(context.locale_folder, path);
  if (!relative) {
    return Failure(std::move(relative.error()));
  }
  // Dropping the file name leaves the folder: `blog/_directory.toml` below the locale folder gives
  // `blog`, and a descriptor directly in the locale folder gives an empty path.
  record.directory = relative->parent_path();
  record.path = path;
  // `record` and `*raw` are consumed by this call, so the directory and the path have to be set
  // before it. Everything later must go through `checked`.
  auto checked = check_descriptor(std::move(*raw), std::move(record), {shown, text}, context);
  if (!checked) {
    return checked;
  }
  std::error_code error;
  // The overload with an error code reports failure through `error` instead of throwing, which
  // lets it become an ordinary I/O failure.
  checked->modified = std::filesystem::last_write_time(path, error);
  if (error) {
    return Failure(io_error(path, error));
  }
  return checked;
}

std::expected<DescriptorMap, errors::SiteError>
load_locale_descriptors(const std::vector<files::WalkEntry> &entries,
                        const DescriptorContext &context) {
  DescriptorMap map;
  for (const files::WalkEntry &entry : entries) {
    // Only regular files with the exact descriptor name are loaded, so a directory of that name is
    // passed over.
    if (entry.type != files::FileType::regular || entry.name() != descriptor_file_name) {
      continue;
    }
    auto record = read_descriptor_record(entry.path, context);
    if (!record) {
      return Failure(std::move(record.error()));
    }
    // The key is computed in a statement of its own because the next one moves the record away,
    // and its directory could no longer be relied on.
    std::string key = folder_spelling(record->directory.native());
    map.insert_or_assign(std::move(key), std::move(*record));
  }
  // These checks wait until the loop is done because a record depends on the folders above it, and
  // nothing here requires the entries to list a parent before its children.
  if (auto checked = check_descriptor_map(map); !checked) {
    return Failure(std::move(checked.error()));
  }
  return map;
}

} // namespace zarvo::site
