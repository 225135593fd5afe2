/*
 * Turns the site's kit selection into a SelectedKit through a fixed chain of checks that stops at
 * the first failure. load_selected_kit builds the paths, has the manifest's files inspected and
 * read, then parsed and checked, and goes on to the name, both version requirements, the reference
 * site and the site's settings. Failures travel up as KitError, inside std::expected where a step
 * yields a value and as a filled optional where it only checks. The manifest's text stays with its
 * DiagnosticSource to the end, because the spans in errors and in the result are offsets into it.
 */
#include "src/kit/load.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/config/names.h"
#include "src/files/diagnostic_source.h"
#include "src/files/read_text.h"
#include "src/files/walk.h"
#include "src/kit/extra/check.h"
#include "src/kit/manifest.h"

#include "lib/toml/parse.h"

namespace zarvo::kit {
namespace {

using files::FileType;
using Manifest = KitManifestError;

// Where the file-system checks of one path lead: each outcome names the
// error it gives, or nothing to pass.
template <class Missing, class Inspect, class Symlink, class Wrong>
std::optional<KitError> inspect(const Path &path, FileType wanted) {
  // The type is that of the entry itself, so a link to a directory comes back as symlink and not
  // as directory.
  auto type = files::file_type_no_follow(path);
  // Absence has its own error and is tested ahead of the general failure, which would otherwise
  // report a missing path as one that could not be inspected.
  if (!type && type.error() == std::errc::no_such_file_or_directory) {
    return KitError(Missing{path});
  }
  if (!type) {
    return KitError(Inspect{path, SystemError(type.error())});
  }
  // This comes before the comparison with `wanted`; below it, a link would be reported as the
  // wrong type of file.
  if (*type == FileType::symlink) {
    return KitError(Symlink{path});
  }
  if (*type != wanted) {
    return KitError(Wrong{path});
  }
  return std::nullopt;
}

// A manifest value refused: "invalid kit manifest" at its span.
KitError invalid(std::string message, Span span, const DiagnosticSource &source) {
  return KitError(ManifestDiagnostic{std::move(message), source, span});
}

// What loading keeps of kit.toml after its checks.
struct CheckedManifest {
  // Needed beyond the checks: the name, the message prefix and the spans of name and zarvo in the
  // result come from here.
  RawKitManifest raw;
  config::KitExtraTable extra_schema;
  // This field and the two below hold default values until check_values has parsed and stored
  // them.
  semver::Version version;
  semver::VersionRequirement zarvo_requirement;
  KitPublicSurface surface;
};

// A manifest without `extra` gives an empty schema and no error. With one, just the [extra] header
// form passes: `extra = { a = 1 }` is a table in TOML too, but is refused for not being a standard
// one.
std::expected<config::KitExtraTable, KitError> read_schema(const toml::Table &root,
                                                           const DiagnosticSource &source) {
  const std::optional<toml::Member> extra = root.find("extra");
  if (!extra) {
    return config::KitExtraTable{};
  }
  if (!extra->value.is_table() || !extra->value.as_table().is_standard()) {
    return std::unexpected(
        invalid("kit extra must be a TOML table", config::to_span(extra->value.span()), source));
  }
  // Schema mode brings rules of its own, such as refusing an empty array. The error already
  // carries a Span, so it needs no config::to_span as the toml errors do.
  auto schema = config::read_kit_extra_table(extra->value.as_table(), config::KitExtraMode::schema);
  if (!schema) {
    return std::unexpected(invalid(schema.error().message, schema.error().span, source));
  }
  return std::move(*schema);
}

// Lists are checked as templates, assets, components, and the first bad one decides the error.
// With a bad template and a bad asset in one manifest, the template is reported.
std::expected<KitPublicSurface, PublicSurfaceError> check_surface(const RawKitManifest &raw) {
  KitPublicSurface surface;
  auto templates = validate_public_paths(raw.public_surface.templates, "public template", {});
  if (!templates) {
    return std::unexpected(std::move(templates.error()));
  }
  surface.templates = std::move(*templates);
  // The last argument is the folder that asset paths must begin with: assets/kit.css passes and
  // css/a.css does not. Templates pass an empty one and have no such rule.
  auto assets = validate_public_paths(raw.public_surface.assets, "public asset", "assets");
  if (!assets) {
    return std::unexpected(std::move(assets.error()));
  }
  surface.assets = std::move(*assets);
  // The kit's name serves as the namespace here: kit docs may publish docs.callout but not blog.x.
  // The name must therefore have passed its identifier check before this runs.
  auto components = validate_public_components(raw.public_surface.components, raw.name.value);
  if (!components) {
    return std::unexpected(std::move(components.error()));
  }
  surface.components = std::move(*components);
  return surface;
}

// The values of the manifest, in the order their checks run.
std::expected<void, KitError> check_values(CheckedManifest &manifest,
                                           const DiagnosticSource &source) {
  // A reference into `manifest`, which is being filled below. That works because the assignments
  // touch its other fields and leave `raw` alone.
  const RawKitManifest &raw = manifest.raw;
  if (!config::is_simple_identifier(raw.name.value)) {
    return std::unexpected(
        invalid("kit name " + quoted_form::text(raw.name.value) + " must be a simple identifier",
                config::to_span(raw.name.span), source));
  }
  auto version = semver::parse_version(raw.version.value);
  if (!version) {
    return std::unexpected(invalid("kit version " + quoted_form::text(raw.version.value) +
                                       " must be a semantic version: " + version.error().message,
                                   config::to_span(raw.version.span), source));
  }
  manifest.version = std::move(*version);
  // Takes the value together with its span, so the error comes back with its place and is passed
  // on as it is.
  auto zarvo = config::parse_version_requirement(raw.zarvo, "kit zarvo requirement");
  if (!zarvo) {
    return std::unexpected(invalid(zarvo.error().message, zarvo.error().span, source));
  }
  manifest.zarvo_requirement = std::move(*zarvo);
  // Establishes the non-empty prefix that SelectedKit promises. The span of an empty string still
  // covers its two quotes, so the error has something to point at.
  if (raw.message_prefix.value.empty()) {
    return std::unexpected(invalid("kit message_prefix must not be empty",
                                   config::to_span(raw.message_prefix.span), source));
  }
  auto surface = check_surface(raw);
  if (!surface) {
    return std::unexpected(invalid(surface.error().message, surface.error().span, source));
  }
  manifest.surface = std::move(*surface);
  return {};
}

// Goes from syntax to fields to the extra schema to the values, each stage relying on the one
// before. A broken [extra] is thus reported ahead of a bad kit name, even if the name stands
// earlier in the file.
std::expected<CheckedManifest, KitError> read_manifest(const DiagnosticSource &source) {
  auto document = toml::parse(source.text);
  if (!document) {
    return std::unexpected(
        invalid(document.error().message, config::to_span(document.error().span), source));
  }
  auto raw = deserialize_kit_manifest(document->root());
  if (!raw) {
    // Some failures have no place in the text, such as a missing `name` field; they get a default
    // Span.
    const Span span = raw.error().span ? config::to_span(*raw.error().span) : Span{};
    return std::unexpected(invalid(std::move(raw.error().message), span, source));
  }
  CheckedManifest manifest;
  manifest.raw = std::move(*raw);
  auto schema = read_schema(document->root(), source);
  if (!schema) {
    return std::unexpected(std::move(schema.error()));
  }
  manifest.extra_schema = std::move(*schema);
  if (auto checked = check_values(manifest, source); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  return manifest;
}

// Inspects the folder before the manifest in it, so that an absent kit is reported as a missing
// directory and not as a missing kit.toml.
std::expected<DiagnosticSource, KitError> read_manifest_source(const KitPaths &paths,
                                                               const Path &display_root) {
  if (auto failure = inspect<Manifest::MissingPackageRoot, Manifest::InspectPackageRoot,
                             Manifest::PackageRootSymlink, Manifest::PackageRootNotDirectory>(
          paths.root, FileType::directory)) {
    return std::unexpected(std::move(*failure));
  }
  if (auto failure =
          inspect<Manifest::Missing, Manifest::InspectManifest, Manifest::ManifestSymlink,
                  Manifest::ManifestNotFile>(paths.manifest, FileType::regular)) {
    return std::unexpected(std::move(*failure));
  }
  auto text = files::read_utf8_file(paths.manifest);
  // The file can vanish between the inspection and the read. That gives the same error as a file
  // that was missing from the start.
  if (!text && text.error() == std::errc::no_such_file_or_directory) {
    return std::unexpected(KitError(Manifest::Missing{paths.manifest}));
  }
  if (!text) {
    return std::unexpected(KitError(Manifest::Read{paths.manifest, SystemError(text.error())}));
  }
  return files::make_diagnostic_source_under_root(display_root, paths.manifest, std::move(*text),
                                                  "TOML");
}

// Both directions of version matching: the site's requirement on the kit,
// the kit's requirement on this program.
std::optional<KitError> check_versions(const CheckedManifest &manifest,
                                       const config::KitSelection &selection,
                                       const DiagnosticSource &selection_source,
                                       const DiagnosticSource &manifest_source) {
  // A site that states no version accepts whichever version the kit has.
  if (selection.version && !semver::matches(*selection.version, manifest.version)) {
    // The mismatch is shown at the requirement's place in the site's configuration, so a
    // requirement without a span gets a different error. A requirement that matches does not need
    // the span and passes without one.
    if (!selection.version_span) {
      return KitError(KitError::MissingVersionSpan{});
    }
    return KitError(VersionMismatchDiagnostic{semver::to_string(*selection.version),
                                              semver::to_string(manifest.version), selection_source,
                                              *selection.version_span});
  }
  auto running = semver::parse_version(kRunningVersion);
  if (!running) {
    return KitError(KitError::InvalidRunningVersion{
        std::string(kRunningVersion), diagnostics::MessageDiagnostic(running.error().message)});
  }
  // The mismatch is shown in the manifest this time, since the requirement stands there. With
  // 0.10.1 running, a kit that asks for ^0.9 stops here, while >=0.10 passes.
  if (!semver::matches(manifest.zarvo_requirement, *running)) {
    return KitError(ZarvoVersionMismatchDiagnostic{semver::to_string(manifest.zarvo_requirement),
                                                   std::string(kRunningVersion), manifest_source,
                                                   config::to_span(manifest.raw.zarvo.span)});
  }
  return std::nullopt;
}

// The parameters are not in the order of the record's fields: the source comes last here and
// second there.
ReferenceConfigDiagnostic reference_failure(std::string message, Span span, std::string help,
                                            DiagnosticSource source) {
  return ReferenceConfigDiagnostic{std::move(message), std::move(source), span, std::move(help)};
}

// The reference site below the kit must be a site that selects this kit.
std::optional<KitError> check_reference_site(const KitPaths &paths, const std::string &name,
                                             const Path &display_root) {
  // The site folder is settled first, so a missing folder is not reported as a missing zarvo.toml.
  if (auto failure = inspect<KitError::MissingReferenceSite, KitError::InspectReferenceSite,
                             KitError::ReferenceSiteSymlink, KitError::ReferenceSiteNotDirectory>(
          paths.site, FileType::directory)) {
    return failure;
  }
  const Path config_path = paths.site / "zarvo.toml";
  // Two of the four errors, inspection failure and symbolic link, are shared with the folder check
  // above; the path they carry tells the two apart.
  if (auto failure = inspect<KitError::MissingReferenceConfig, KitError::InspectReferenceSite,
                             KitError::ReferenceSiteSymlink, KitError::ReferenceConfigNotFile>(
          config_path, FileType::regular)) {
    return failure;
  }
  auto text = files::read_utf8_file(config_path);
  if (!text) {
    return KitError(KitError::ReadReferenceConfig{config_path, SystemError(text.error())});
  }
  // Must run before the next statement, which moves the text away. The result is judged after
  // that, because the failures below need the source to show.
  auto reference = read_reference_kit_selection(*text);
  DiagnosticSource source =
      files::make_diagnostic_source_under_root(display_root, config_path, std::move(*text), "TOML");
  if (!reference) {
    const Span span = reference.error().span ? config::to_span(*reference.error().span) : Span{};
    return KitError(reference_failure(std::move(reference.error().message), span,
                                      "write a TOML [kit] table that selects this kit",
                                      std::move(source)));
  }
  const std::string quoted = quoted_form::text(name);
  // Covers two cases, no [kit] table at all and a [kit] table without a name. Neither has a text
  // to point at, so the span is left default.
  if (!*reference || !(*reference)->name) {
    return KitError(reference_failure(
        "kit reference site must select its containing kit", {},
        "add [kit] name = " + quoted + " to the reference site's zarvo.toml", std::move(source)));
  }
  const Spanned<std::string> &selected = *(*reference)->name;
  if (selected.value != name) {
    return KitError(reference_failure(
        "kit reference site selects " + quoted_form::text(selected.value) +
            ", not its containing kit " + quoted,
        config::to_span(selected.span), "set [kit].name to " + quoted, std::move(source)));
  }
  return std::nullopt;
}

} // namespace

// Joins paths without touching the disk. Loading later inspects the root, the manifest and the
// site; the other four folders are not looked for, so a kit without them still loads.
KitPaths make_kit_paths(const Path &site_root, std::string_view name) {
  const Path root = site_root / "kits" / name;
  return {.root = root,
          .manifest = root / "kit.toml",
          .templates = root / "templates",
          .assets = root / "assets",
          .locales = root / "locales",
          .licenses = root / "LICENSES",
          .site = root / "site"};
}

std::expected<SelectedKit, KitError> load_selected_kit(const Path &site_root,
                                                       const config::KitSelection &selection,
                                                       const Path &display_root) {
  KitPaths paths = make_kit_paths(site_root, selection.name);
  auto manifest_source = read_manifest_source(paths, display_root);
  if (!manifest_source) {
    return std::unexpected(std::move(manifest_source.error()));
  }
  auto manifest = read_manifest(*manifest_source);
  if (!manifest) {
    return std::unexpected(std::move(manifest.error()));
  }
  // The diagnostics and the settings check below dereference the source, so it must be present
  // from here on. Standing after the manifest checks, this error gives way to a fault in the
  // manifest.
  if (!selection.source) {
    return std::unexpected(KitError(KitError::MissingSelectionSource{}));
  }
  // From here on the folder's name, the selected name and the manifest's name are the same, so the
  // steps below may use either of the last two.
  if (manifest->raw.name.value != selection.name) {
    // The error shows two files: the selection with its name's span, and this second place in
    // kit.toml.
    const ManifestLocation location{*manifest_source, config::to_span(manifest->raw.name.span),
                                    "kit manifest name declared here"};
    return std::unexpected(KitError(NameMismatchDiagnostic{selection.name,
                                                           manifest->raw.name.value,
                                                           *selection.source,
                                                           selection.name_span,
                                                           {location}}));
  }
  if (auto failure = check_versions(*manifest, selection, *selection.source, *manifest_source)) {
    return std::unexpected(std::move(*failure));
  }
  if (auto failure = check_reference_site(paths, manifest->raw.name.value, display_root)) {
    return std::unexpected(std::move(*failure));
  }
  // The schema's values also act as defaults and fix the types: with count = 3 in the kit, a site
  // may set 4 but not 3.5. The last argument is the prefix for keys in messages, as in
  // kit.extra.count.
  auto extra = check_kit_extra_settings(manifest->extra_schema, selection.extra, *selection.source,
                                        "kit.extra");
  if (!extra) {
    return std::unexpected(KitError(std::move(extra.error())));
  }
  // The initializers are positional and must follow the order of SelectedKit's fields. The two
  // spans have the same type, so swapping them would still compile.
  return SelectedKit{std::move(paths),
                     std::move(manifest->raw.name.value),
                     std::move(manifest->zarvo_requirement),
                     std::move(manifest->raw.message_prefix.value),
                     std::move(manifest->surface),
                     std::move(*manifest_source),
                     std::move(manifest->version),
                     config::to_span(manifest->raw.name.span),
                     config::to_span(manifest->raw.zarvo.span),
                     std::move(manifest->extra_schema),
                     kit_extra_to_structured(*extra)};
}

} // namespace zarvo::kit
