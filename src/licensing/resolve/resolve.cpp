/*
 * Turns the configured licensing tables into shared records, then attaches those records to the
 * copied assets of the catalogue. The two public functions run in sequence: the map built by the
 * first is where the second looks up the record of each group. Sidecars and groups pass one
 * DeclarationOrigins map along, which is how a later declaration finds an earlier one for the same
 * asset. The first failure returns at once as a value, so the catalogue may already be partly
 * filled when an error comes back. Coverage is checked last because it looks for entries that
 * still have no licensing.
 */
#include "src/licensing/resolve/resolve.h"

#include "src/diagnostics/invariant.h"
#include "src/diagnostics/path_display.h"
#include "src/files/relative_path.h"
#include "src/licensing/declaration/expression.h"
#include "src/licensing/declaration/sidecars.h"

namespace zarvo::licensing {
namespace {

using errors::DeclarationDiagnostic;
using errors::LicensingError;
using Path = std::filesystem::path;

// Offset and length travel with each text so that a parse failure can point into the configuration
// source that record_failure attaches.
std::vector<DeclaredValue> declared(const std::vector<config::SpannedText> &texts) {
  std::vector<DeclaredValue> values;
  values.reserve(texts.size());
  for (const config::SpannedText &text : texts) {
    values.push_back({text.text, text.span.offset, text.span.length});
  }
  return values;
}

// Handles the alternatives of the error variant one by one. The last is taken with std::get, which
// throws when another alternative is held, so a new kind of error needs its own branch before it.
DeclarationDiagnostic record_failure(const LicenseExpressionError &error,
                                     const diagnostics::SharedSource &source,
                                     const LicenseTextSet &texts, const Path &site_root) {
  const std::string prefix = "invalid licensing record declaration: ";
  if (const auto *failure = std::get_if<InvalidExpression>(&error)) {
    return {prefix + failure->message,
            source,
            failure->span,
            "invalid SPDX expression",
            "use a valid SPDX license expression",
            {}};
  }
  // The help comes from the failure here, while the other two kinds use a fixed text.
  if (const auto *failure = std::get_if<UnsupportedReference>(&error)) {
    return {prefix + failure->message,
            source,
            failure->span,
            "this reference cannot be resolved from local LICENSES/",
            failure->help,
            {}};
  }
  const auto &missing = std::get<MissingText>(error);
  // This path is built for the message alone and no file is opened: identifier MIT gives
  // LICENSES/MIT.txt once the site root is taken off.
  const Path license = texts.directory / (missing.identifier + ".txt");
  return {"licensing record refers to missing license text " +
              diagnostics::display_path(files::path_relative_to_root(site_root, license)),
          source,
          missing.span,
          "this SPDX identifier needs a matching license text",
          "add the matching text below LICENSES/",
          {}};
}

// The output path of a copied asset that a group member names.
std::optional<output::OutputPath> copied_asset(const asset::AssetCatalog &catalog,
                                               const std::string &member) {
  // A text that is no valid output path and a valid path that is absent from the catalogue both
  // give nothing, so the caller reports them with the same message.
  auto path = output::validate_output_path(member);
  if (!path || !catalog.records.contains(*path)) {
    return std::nullopt;
  }
  return std::move(*path);
}

// Both checks come before the catalogue is touched, so an unknown or already declared member
// leaves its entry and the origins as they were.
std::expected<void, LicensingError>
apply_member(asset::AssetCatalog &catalog, const config::SpannedText &member,
             const config::LicensingGroup &group,
             const std::shared_ptr<const LicensingRecord> &record, DeclarationOrigins &origins) {
  const std::optional<output::OutputPath> output = copied_asset(catalog, member.text);
  if (!output) {
    return std::unexpected(LicensingError(DeclarationDiagnostic{
        "licensing group names " + member.text + ", which is not a copied asset",
        group.source,
        member.span,
        "this group member does not resolve to a copied asset",
        "use the literal published output_path of a current copied asset",
        {}}));
  }
  // The map also holds the origins passed through the sidecar reads, so this catches a sidecar and
  // a group on one asset, two groups, and one group that lists an asset twice. The earlier place
  // goes along as the related location.
  if (const auto first = origins.find(*output); first != origins.end()) {
    return std::unexpected(LicensingError(DeclarationDiagnostic{
        "copied asset " + member.text + " has more than one licensing declaration",
        group.source,
        member.span,
        "another declaration already applies to this copied asset",
        "remove this member from the group, or remove the other declaration",
        {first->second}}));
  }
  if (auto attached = asset::set_asset_licensing(catalog, *output, record); !attached) {
    return std::unexpected(LicensingError(std::move(attached.error())));
  }
  // Recorded only once the record is attached; from here on, another member that resolves to this
  // output fails and points back to this span.
  origins.emplace(*output, errors::DeclarationOrigin{group.source, member.span});
  return {};
}

// Stops at the first failing member. Members handled before it keep their record, and the order of
// the groups decides which of two conflicting declarations counts as the first.
std::expected<void, LicensingError> apply_groups(asset::AssetCatalog &catalog,
                                                 const config::LicensingConfig &config,
                                                 const ResolvedRecords &records,
                                                 DeclarationOrigins &origins) {
  for (const config::LicensingGroup &group : config.groups) {
    // Checked before the members because the diagnostics of apply_member show this source. A group
    // without one fails even when its member list is empty.
    if (!group.source) {
      return std::unexpected(LicensingError(LicensingError::ConfigurationSourceUnavailable{}));
    }
    const auto record = records.find(group.licensing_record);
    // A group naming an unresolved record breaks the caller's contract and is not reported as a
    // licensing error. The loop below dereferences the iterator, so it relies on this call not
    // returning.
    if (record == records.end()) {
      diagnostics::invariant_broken("configured licensing records were resolved before groups");
    }
    for (const config::SpannedText &member : group.assets) {
      if (auto applied = apply_member(catalog, member, group, record->second, origins); !applied) {
        return applied;
      }
    }
  }
  return {};
}

// Collects the uncovered assets into one diagnostic instead of stopping at the first. An empty
// catalogue passes.
std::expected<void, LicensingError> check_coverage(const asset::AssetCatalog &catalog,
                                                   const Path &site_root) {
  errors::UncoveredAssets missing;
  for (const auto &[output, entry] : catalog.records) {
    if (!entry.licensing) {
      missing.assets.push_back(
          {files::path_relative_to_root(site_root, entry.source_path), Path(output.text())});
    }
  }
  if (missing.assets.empty()) {
    return {};
  }
  return std::unexpected(LicensingError(errors::CoverageDiagnostic{
      "add an adjacent .license sidecar or include each asset in one licensing group",
      std::move(missing)}));
}

} // namespace

std::expected<ResolvedRecords, LicensingError>
resolve_licensing_records(const LicenseTextSet &texts, const config::LicensingConfig &config,
                          const Path &site_root) {
  ResolvedRecords resolved;
  for (const auto &[id, declaration] : config.records) {
    // Comes before parsing, since a parse failure could not be shown without its source.
    if (!declaration.source) {
      return std::unexpected(LicensingError(LicensingError::ConfigurationSourceUnavailable{}));
    }
    auto record = parse_license_expression(texts.identifiers, declared(declaration.copyrights),
                                           declared(declaration.license_identifiers),
                                           declared(declaration.comments));
    if (!record) {
      return std::unexpected(
          LicensingError(record_failure(record.error(), declaration.source, texts, site_root)));
    }
    // The parser is not given the ID, so it is filled in here, before the record becomes const and
    // shared.
    record->record = id;
    resolved.emplace(id, std::make_shared<const LicensingRecord>(std::move(*record)));
  }
  return resolved;
}

std::expected<void, LicensingError>
resolve_asset_licensing(const LicenseTextSet &texts, asset::AssetCatalog &catalog,
                        const Path &content_dir, const std::optional<Path> &kit_assets_dir,
                        const config::LicensingConfig &config, const ResolvedRecords &records,
                        const Path &site_root) {
  // Lives for this one call and links the three steps below. Sidecars go first, so when a group
  // names an asset that has one, the error lands on the group member and refers back to the
  // sidecar.
  DeclarationOrigins origins;
  if (auto read = read_licensing_sidecars(texts, catalog, content_dir, SidecarMode::strict, origins,
                                          site_root);
      !read) {
    return read;
  }
  if (kit_assets_dir) {
    if (auto read = read_licensing_sidecars(texts, catalog, *kit_assets_dir, SidecarMode::lenient,
                                            origins, site_root);
        !read) {
      return read;
    }
  }
  if (auto applied = apply_groups(catalog, config, records, origins); !applied) {
    return applied;
  }
  // Without the requirement, uncovered assets are no error and simply keep a null record.
  return config.required ? check_coverage(catalog, site_root)
                         : std::expected<void, LicensingError>{};
}

} // namespace zarvo::licensing
