/*
 * Walks a folder for .license files and turns each into a record on the catalogued asset beside
 * it. read_licensing_sidecars lists the folder and hands one sidecar at a time to read_sidecar,
 * which reads the text, looks up the asset, has sidecar_record parse and check the tags, and then
 * updates the catalogue and the origins. Offsets found by parse_sidecar travel with the values, so
 * a failure can point at the exact bytes of the text. Nothing is rolled back on failure: assets
 * handled earlier keep their records.
 */
#include "src/licensing/declaration/sidecars.h"

#include "src/asset/kit_inventory.h"
#include "src/files/diagnostic_source.h"
#include "src/files/file_time.h"
#include "src/files/read_text.h"
#include "src/files/relative_path.h"
#include "src/files/walk.h"

#include "lib/utf8/white_space.h"

#include <algorithm>

namespace zarvo::licensing {
namespace {

using errors::LicensingError;
using Path = std::filesystem::path;

// The type test comes first, so a folder named "x.license" is not taken for a sidecar.
bool is_sidecar(const files::WalkEntry &entry) {
  return entry.type == files::FileType::regular && asset::is_license_sidecar(entry.name());
}

// Everything a failure about one sidecar shows.
struct Sidecar {
  Path path;  // as walked
  Path shown; // relative to the site root
  Path asset; // the path without ".license"
  // Shared because a DeclarationOrigin keeps the same text after this struct is gone.
  diagnostics::SharedSource source;
};

LicensingError orphan(const Sidecar &sidecar) {
  return LicensingError(
      errors::OrphanSidecar{sidecar.shown, *sidecar.source, first_line_span(sidecar.source->text)});
}

LicensingError invalid(const Sidecar &sidecar, std::string message, std::string label,
                       diagnostics::Span span) {
  return LicensingError(errors::InvalidSidecar{sidecar.shown, std::move(message), *sidecar.source,
                                               span, std::move(label)});
}

// Every value of a required tag present and not empty.
bool all_present(const std::vector<DeclaredValue> &values) {
  return !values.empty() &&
         std::none_of(values.begin(), values.end(),
                      [](const DeclaredValue &value) { return value.text.empty(); });
}

std::expected<LicensingRecord, LicensingError>
sidecar_record(const LicenseTextSet &texts, const Sidecar &sidecar, const Path &site_root) {
  const SidecarValues values = parse_sidecar(sidecar.source->text);
  // A missing tag has no bytes of its own to mark, so the label goes on the first byte, or on an
  // empty span when the text is empty.
  const diagnostics::Span start{0, sidecar.source->text.empty() ? 0u : 1u};
  if (!all_present(values.copyrights)) {
    return std::unexpected(invalid(sidecar,
                                   "at least one non-empty SPDX-FileCopyrightText is required",
                                   "add an SPDX-FileCopyrightText declaration", start));
  }
  if (!all_present(values.licenses)) {
    return std::unexpected(invalid(sidecar,
                                   "at least one non-empty SPDX-License-Identifier is required",
                                   "add an SPDX-License-Identifier declaration", start));
  }
  auto record = parse_license_expression(texts.identifiers, values.copyrights, values.licenses,
                                         values.comments);
  if (record) {
    return std::move(*record);
  }
  if (const auto *failure = std::get_if<InvalidExpression>(&record.error())) {
    return std::unexpected(
        invalid(sidecar, failure->message, "invalid SPDX expression", failure->span));
  }
  if (const auto *failure = std::get_if<UnsupportedReference>(&record.error())) {
    return std::unexpected(invalid(sidecar, failure->message, failure->help, failure->span));
  }
  // std::get throws on any other alternative, so a new kind of expression failure needs its own
  // branch above this line.
  const auto &missing = std::get<MissingText>(record.error());
  // For the identifier "MIT" this names MIT.txt in the set's directory, which the message then
  // shows relative to the site root.
  const Path license = texts.directory / (missing.identifier + ".txt");
  return std::unexpected(LicensingError(
      errors::MissingLicenseText{sidecar.shown, files::path_relative_to_root(site_root, license),
                                 *sidecar.source, missing.span}));
}

// Raises the catalogue's newest input time to the sidecar's.
std::expected<void, LicensingError> note_modified(asset::AssetCatalog &catalog,
                                                  const Sidecar &sidecar) {
  auto modified = files::file_modified_time(sidecar.path);
  if (!modified) {
    return std::unexpected(LicensingError(
        LicensingError::AssetMetadata{sidecar.path, diagnostics::SystemError(modified.error())}));
  }
  // Without an earlier time the sidecar's own time becomes the newest.
  catalog.newest_modified =
      catalog.newest_modified ? files::newest(*catalog.newest_modified, *modified) : *modified;
  return {};
}

// Handles one sidecar from text to origin. The order matters: the record is complete before the
// catalogue is touched, so a sidecar with bad tags changes neither the catalogue nor the origins.
std::expected<void, LicensingError> read_sidecar(const LicenseTextSet &texts,
                                                 asset::AssetCatalog &catalog, const Path &path,
                                                 SidecarMode mode, DeclarationOrigins &origins,
                                                 const Path &site_root) {
  // Reading precedes the sibling check, so a sidecar that cannot be read fails in lenient mode
  // too.
  auto text = files::read_utf8_file(path);
  if (!text) {
    return std::unexpected(
        LicensingError(LicensingError::ReadSidecar{path, diagnostics::SystemError(text.error())}));
  }
  Path asset_path = path;
  // Drops just the last extension: "logo.svg.license" becomes "logo.svg", the key to look up in
  // the catalogue.
  asset_path.replace_extension();
  const Sidecar sidecar{
      path, files::path_relative_to_root(site_root, path), asset_path,
      std::make_shared<const diagnostics::DiagnosticSource>(
          files::make_diagnostic_source_under_root(site_root, path, std::move(*text), "text"))};
  const auto output = catalog.outputs_by_source.find(asset_path);
  if (output == catalog.outputs_by_source.end()) {
    std::error_code ignored;
    // An error while looking at the sibling counts as no regular file and ends as an orphan. A
    // sidecar passed over here never has its tags checked.
    if (mode == SidecarMode::lenient && std::filesystem::is_regular_file(asset_path, ignored)) {
      return {};
    }
    return std::unexpected(orphan(sidecar));
  }
  auto record = sidecar_record(texts, sidecar, site_root);
  if (!record) {
    return std::unexpected(std::move(record.error()));
  }
  if (auto noted = note_modified(catalog, sidecar); !noted) {
    return noted;
  }
  auto attached = asset::set_asset_licensing(
      catalog, output->second, std::make_shared<const LicensingRecord>(std::move(*record)));
  if (!attached) {
    return std::unexpected(LicensingError(std::move(attached.error())));
  }
  // Stored after the attachment succeeded, so an origin is not recorded for an asset that refused
  // its record.
  origins.insert_or_assign(
      output->second,
      errors::DeclarationOrigin{sidecar.source, first_line_span(sidecar.source->text)});
  return {};
}

} // namespace

SidecarValues parse_sidecar(std::string_view text) {
  SidecarValues values;
  std::size_t line_start = 0;
  // The bound is inclusive, so text ending in a line feed gets one last empty line, which has no
  // colon and adds nothing. Without a final line feed, end is text.size() and the next start lies
  // past it, which ends the loop.
  while (line_start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', line_start), text.size());
    const std::string_view line = text.substr(line_start, end - line_start);
    // The first colon splits the line, so later ones stay in the value: "2024 A: B" survives
    // whole.
    if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
      const std::string_view key = utf8::trim_white_space(line.substr(0, colon));
      const std::string_view value = utf8::trim_white_space(line.substr(colon + 1));
      std::vector<DeclaredValue> *list = key == "SPDX-FileCopyrightText"    ? &values.copyrights
                                         : key == "SPDX-License-Identifier" ? &values.licenses
                                         : key == "SPDX-FileComment"        ? &values.comments
                                                                            : nullptr;
      if (list) {
        list->push_back({std::string(value), static_cast<std::size_t>(value.data() - text.data()),
                         value.size()});
      }
    }
    line_start = end + 1;
  }
  return values;
}

diagnostics::Span first_line_span(std::string_view text) {
  // The line feed is left out: "# comment\n" gives length 9. Both "" and "\nx" would give 0 and
  // are raised to 1.
  return {0, std::max<std::size_t>(std::min(text.find('\n'), text.size()), 1)};
}

std::expected<void, LicensingError> read_licensing_sidecars(const LicenseTextSet &texts,
                                                            asset::AssetCatalog &catalog,
                                                            const Path &folder, SidecarMode mode,
                                                            DeclarationOrigins &origins,
                                                            const Path &site_root) {
  auto entries = files::walk_directory(folder);
  if (!entries) {
    return std::unexpected(
        LicensingError(LicensingError::Walk{folder, std::move(entries.error())}));
  }
  for (const files::WalkEntry &entry : *entries) {
    // Tested before the name, so a link is refused whatever it is called. Depth 0 is the folder
    // itself, which may be a link.
    if (entry.depth > 0 && entry.type == files::FileType::symlink) {
      return std::unexpected(LicensingError(LicensingError::Symlink{entry.path}));
    }
    if (!is_sidecar(entry)) {
      continue;
    }
    if (auto read = read_sidecar(texts, catalog, entry.path, mode, origins, site_root); !read) {
      return read;
    }
  }
  return {};
}

} // namespace zarvo::licensing
