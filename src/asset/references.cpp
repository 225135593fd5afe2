/*
 * Turns the ID texts that authors write into catalogue entries and then into URLs and asset facts.
 * A text is first parsed into a logical path, then looked up for the context's locale, exactly or
 * through its newest version, and the output path found is the key to the record, the integrity
 * value and the URLs. Page-relative references join the page's folder before the same lookup and
 * stop at the match. The catalogue is only read, so all of it must be filled before references are
 * resolved.
 */
#include "src/asset/references.h"

#include "lib/mime/mime_types.h"
#include "lib/quoted_form/quoted_form.h"
#include "src/asset/site_urls.h"
#include "src/asset/versioned_name.h"
#include "src/diagnostics/invariant.h"
#include "src/diagnostics/path_display.h"

namespace zarvo::asset {
namespace {

using Error = AssetReferenceError;

std::string text_of(const files::LogicalPath &id) {
  return diagnostics::display_path(id.path());
}

// Judges by the file name alone, so an SVG counts as an image although its dimensions may be
// unknown, and a name without a known media type does not. The path needs at least one component.
bool is_image_path(const output::OutputPath &path) {
  const std::vector<std::string_view> components = path.components();
  const std::optional<std::string_view> type = mime::type_for_file_name(components.back());
  return type && type->starts_with("image/");
}

// The pointer refers into the catalogue and lasts no longer than the record there; null means that
// no record is held for the path.
const AssetRecord *record_of(const AssetCatalog &catalog, const output::OutputPath &path) {
  const auto found = catalog.records.find(path);
  return found == catalog.records.end() ? nullptr : &found->second;
}

// Missing facts stay empty instead of failing: without an origin, an integrity value or a record,
// the fields concerned keep their defaults. With base path "/docs/", the output path "img/a.png"
// gets the URL "/docs/img/a.png".
ResolvedAsset describe(const AssetContext &context, const output::OutputPath &path) {
  ResolvedAsset asset;
  asset.output_path = path.portable_text();
  // The local variable does not hide the namespace of the same name here, since a name before "::"
  // is looked up among namespaces and types only.
  asset.url = asset::site_url(context.base_path, asset.output_path);
  if (context.origin) {
    asset.absolute_url = asset::absolute_url(*context.origin, context.base_path, asset.output_path);
  }
  if (context.integrity) {
    if (const auto value = context.integrity->find(path); value != context.integrity->end()) {
      asset.integrity = value->second;
    }
  }
  if (const AssetRecord *record = record_of(*context.catalog, path)) {
    asset.dimensions = record->dimensions;
    asset.licensing = record->licensing;
  }
  asset.is_image = is_image_path(path);
  return asset;
}

// Gives both resolvers one place where a text that did not parse becomes InvalidId, before the
// catalogue is consulted.
std::expected<CatalogMatch, Error> lookup_parsed(const AssetContext &context,
                                                 std::optional<files::LogicalPath> id) {
  if (!id) {
    return std::unexpected<Error>(Error::InvalidId{});
  }
  return lookup_catalog_asset(*context.catalog, context.locale, std::move(*id));
}

} // namespace

std::string AssetReferenceError::message() const {
  if (const auto *missing = std::get_if<NotFound>(&variant_)) {
    return "asset " + quoted_form::text(missing->id) + " was not found";
  }
  if (const auto *hidden = std::get_if<PrivateToKit>(&variant_)) {
    return "asset " + hidden->id + " is private to its kit; only kit templates can address it";
  }
  // Reached for InvalidId by elimination; an alternative added to the variant needs its own branch
  // above, or it would be reported with this text.
  return "asset id must be a non-empty path relative to the current locale content root; it "
         "must not start with '/', contain '.', '..', or backslashes";
}

std::expected<CatalogMatch, Error> lookup_catalog_asset(const AssetCatalog &catalog,
                                                        const bcp47::Locale &locale,
                                                        files::LogicalPath id) {
  const auto assets = catalog.assets_by_locale.find(locale);
  if (assets == catalog.assets_by_locale.end()) {
    return std::unexpected<Error>(Error::NotFound{text_of(id)});
  }
  // An exact hit wins over any version, so css/site.css is served even beside css/site.v4.css. The
  // match carries the ID in the caller's spelling.
  if (const auto hit = assets->second.find(id); hit != assets->second.end()) {
    return CatalogMatch{std::move(id), hit->second};
  }
  const auto latest = catalog.latest_versions.find(std::pair{locale, id});
  if (latest == catalog.latest_versions.end()) {
    return std::unexpected<Error>(Error::NotFound{text_of(id)});
  }
  // The versioned ID is rebuilt from the number, css/app.css and 10 giving css/app.v10.css, so it
  // has to be looked up again: a file whose name spells its version differently is not found this
  // way. The original ID stays intact for the error.
  files::LogicalPath versioned = versioned_id(id, latest->second);
  if (const auto hit = assets->second.find(versioned); hit != assets->second.end()) {
    return CatalogMatch{std::move(versioned), hit->second};
  }
  return std::unexpected<Error>(Error::NotFound{text_of(id)});
}

std::expected<ResolvedAsset, Error>
resolve_asset_reference(const AssetContext &context, std::string_view id, bool allow_private) {
  auto match = lookup_parsed(context, files::parse_logical_path(id));
  if (!match) {
    return std::unexpected(std::move(match.error()));
  }
  const AssetRecord *record = record_of(*context.catalog, match->output_path);
  // Checked on the output path after the lookup, so an unversioned ID that reaches a private
  // version is refused too, while an unknown ID is still NotFound.
  if (!allow_private && record && record->origin == AssetOrigin::KitPrivate) {
    return std::unexpected<Error>(Error::PrivateToKit{std::string(id)});
  }
  return describe(context, match->output_path);
}

std::expected<markdown::ResolvedAsset, std::string>
resolve_markdown_asset(const AssetContext &context, std::string_view id, bool kit_template) {
  auto asset = resolve_asset_reference(context, id, kit_template);
  if (!asset) {
    return std::unexpected(asset.error().message());
  }
  return markdown::ResolvedAsset{std::move(asset->url), asset->dimensions, asset->is_image};
}

std::expected<PageRelativeMatch, Error>
resolve_page_relative_asset(const AssetContext &context, const std::filesystem::path &page_dir,
                            std::string_view text) {
  if (text.empty()) {
    return std::unexpected<Error>(Error::InvalidId{});
  }
  const bool rooted = text.starts_with('/');
  std::optional<files::LogicalPath> id = files::parse_logical_path(rooted ? text.substr(1) : text);
  // The text is parsed on its own before joining, so "../img/a.png" is refused even where the
  // joined path would stay below the content root. An ID that failed to parse passes on empty and
  // becomes InvalidId in lookup_parsed.
  if (id && !rooted) {
    id = files::make_logical_path(page_dir / id->path());
    if (!id) {
      // Both halves were valid by themselves, so a failed join means that the caller passed a bad
      // page_dir; it is not reported as an author's mistake.
      diagnostics::invariant_broken("page directories and logical asset IDs remain logical");
    }
  }
  auto match = lookup_parsed(context, std::move(id));
  if (!match) {
    return std::unexpected(std::move(match.error()));
  }
  return PageRelativeMatch{std::move(*match), rooted};
}

} // namespace zarvo::asset
