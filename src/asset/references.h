// References to copied assets by their logical IDs, as Markdown and the
// template functions write them: an ID is looked up in the catalogue for
// the locale being rendered (an unversioned ID reaching its newest
// version), and answered with the asset's URLs and what the build knows
// of it. Nothing here touches the file system.
#pragma once

#include "src/asset/catalog.h"
#include "src/asset/integrity.h"
#include "src/config/site_settings.h"
#include "src/markdown/scope.h"

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zarvo::asset {

// What one render resolves references against.
struct AssetContext {
  std::string base_path;                                 // site.base_path: begins and ends with "/"
  const config::SiteOrigin *origin = nullptr;            // null without site.origin
  bcp47::Locale locale;                                  // the locale being rendered
  std::shared_ptr<const AssetCatalog> catalog;           // never null
  std::shared_ptr<const AssetIntegrityValues> integrity; // null or empty: no values
};

// A resolved reference, owned by the caller.
struct ResolvedAsset {
  std::string output_path;                 // the output path's portable text
  std::string url;                         // site_url of output_path
  std::optional<std::string> absolute_url; // with site.origin only
  std::optional<std::string> integrity;
  std::shared_ptr<const licensing::LicensingRecord> licensing;
  std::optional<markdown::Dimensions> dimensions;
  bool is_image = false; // its file name's media type begins with "image/"
};

// Why a reference does not resolve. Its message is what authors read.
class AssetReferenceError {
public:
  struct InvalidId {};
  struct NotFound {
    std::string id; // the text looked up
  };
  struct PrivateToKit {
    std::string id; // the ID as the caller wrote it
  };
  using Variant = std::variant<InvalidId, NotFound, PrivateToKit>;

  AssetReferenceError(Variant variant) : variant_(std::move(variant)) {}
  const Variant &variant() const { return variant_; }
  std::string message() const;

private:
  Variant variant_;
};

// A catalogue hit: the ID that matched (as asked, or its newest version)
// and the output path it is published at.
struct CatalogMatch {
  files::LogicalPath id;
  output::OutputPath output_path;
};

// Looks `id` up in `locale`'s assets; when absent, its newest version.
// Fails with NotFound carrying the text of `id`.
std::expected<CatalogMatch, AssetReferenceError> lookup_catalog_asset(const AssetCatalog &catalog,
                                                                      const bcp47::Locale &locale,
                                                                      files::LogicalPath id);

// Resolves the ID text `id`, refusing a kit's private assets unless
// `allow_private` (kit templates). Fails with InvalidId for a text that is
// not a relative path without ".", ".." or backslashes.
std::expected<ResolvedAsset, AssetReferenceError>
resolve_asset_reference(const AssetContext &context, std::string_view id, bool allow_private);

// The asset-reference half of Markdown's PageScope: the same resolution,
// with the reason's text as the error.
std::expected<markdown::ResolvedAsset, std::string>
resolve_markdown_asset(const AssetContext &context, std::string_view id, bool kit_template);

struct PageRelativeMatch {
  CatalogMatch match;
  bool rooted = false; // the text began with "/"
};

// Looks `text` up relative to `page_dir` (the page's folder below the
// locale's content root, empty at the root), or from that root when it
// begins with "/".
std::expected<PageRelativeMatch, AssetReferenceError>
resolve_page_relative_asset(const AssetContext &context, const std::filesystem::path &page_dir,
                            std::string_view text);

} // namespace zarvo::asset
