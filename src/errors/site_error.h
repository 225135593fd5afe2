// SiteError: the one error type of building the site model and rendering
// the site, one variant per failure kind. Variants with their own fields are
// held inline; those that carry a record hold it on the heap, so the error
// stays small while it travels up to the build driver by move.
//
// Every SiteError is a diagnostic: its message, code, help, label, related
// origins, source text and cause are those of its variant. A variant without
// a code, help, label or source is shown as its message and cause alone.
#pragma once

#include "src/errors/asset_error.h"
#include "src/errors/collection_error.h"
#include "src/errors/content_error.h"
#include "src/errors/content_records.h"
#include "src/errors/content_variants.h"
#include "src/errors/generated_errors.h"
#include "src/errors/licensing_error.h"
#include "src/errors/localization_error.h"
#include "src/errors/markdown_records.h"
#include "src/errors/model_records.h"
#include "src/errors/output_error.h"
#include "src/errors/page_records.h"
#include "src/errors/series_error.h"
#include "src/errors/source_error.h"
#include "src/errors/taxonomy_error.h"
#include "src/errors/template_error.h"

#include <memory>
#include <type_traits>
#include <variant>

namespace zarvo::errors {

namespace detail {
template <class T, class V> inline constexpr bool is_alternative = false;
template <class T, class... Ts>
inline constexpr bool is_alternative<T, std::variant<Ts...>> = (std::is_same_v<T, Ts> || ...);
} // namespace detail

class SiteError final : public diagnostics::Diagnostic {
public:
  using Variant = std::variant<
      MissingContent, MissingLocaleContent, ContentNotDirectory, UnexpectedContentRoot, Io, Walk,
      NonUtf8Path, ContentSymlink, OutsideContent, std::unique_ptr<NormalizationCollision>,
      std::unique_ptr<PageTomlDiagnostic>, std::unique_ptr<PageDiagnostic>,
      std::unique_ptr<MissingMetadata>, std::unique_ptr<DuplicateCollectionMembership>,
      std::unique_ptr<PageOutputPathDiagnostic>, std::unique_ptr<SitemapDirectoryOverride>,
      std::unique_ptr<DuplicateSeriesMembership>, std::unique_ptr<DuplicateTaxonomyTerm>,
      ContentError, std::unique_ptr<MarginFootnoteDiagnostic>,
      std::unique_ptr<MarkdownMessageConfigurationDiagnostic>, LocalizationError, AssetError,
      OutputError, TemplateError, std::unique_ptr<DuplicateTranslation>,
      std::unique_ptr<CollectionError>, std::unique_ptr<TaxonomyError>,
      std::unique_ptr<SeriesError>, std::unique_ptr<RendererResourceDiagnostic>,
      std::unique_ptr<errors::SourceError>, std::unique_ptr<FeedError>,
      std::unique_ptr<SitemapError>, std::unique_ptr<SearchError>, std::unique_ptr<MissingTemplate>,
      LicensingError>;

  // Builds the variant that holds `value`: inline, or a record boxed on the
  // heap (SiteError{PageDiagnostic{...}} gives InvalidPage).
  template <class T>
  requires(detail::is_alternative<std::remove_cvref_t<T>, Variant> ||
           detail::is_alternative<std::unique_ptr<std::remove_cvref_t<T>>, Variant>)
      SiteError(T &&value)
      : variant_(hold(std::forward<T>(value))) {}

  SiteError(SiteError &&) noexcept = default;
  SiteError &operator=(SiteError &&) noexcept = default;

  const Variant &variant() const { return variant_; }

  // The variant's fields or record when it is a T, else null.
  template <class T> const T *get_if() const {
    if constexpr (detail::is_alternative<T, Variant>) {
      return std::get_if<T>(&variant_);
    } else {
      const auto *boxed = std::get_if<std::unique_ptr<T>>(&variant_);
      return boxed ? boxed->get() : nullptr;
    }
  }

  std::string message() const override;
  const diagnostics::Diagnostic *cause() const override;
  std::optional<std::string> code() const override;
  std::optional<std::string> help() const override;
  const diagnostics::DiagnosticSource *source_code() const override;
  std::optional<std::vector<diagnostics::Label>> labels() const override;
  std::optional<diagnostics::RelatedList> related() const override;

  // The developer-facing form: the variant name, then its fields in braces
  // or its record in parentheses.
  std::string debug_form() const;

private:
  template <class T> static Variant hold(T &&value) {
    using Plain = std::remove_cvref_t<T>;
    if constexpr (detail::is_alternative<std::unique_ptr<Plain>, Variant>) {
      return std::make_unique<Plain>(std::forward<T>(value));
    } else {
      return Variant(std::in_place_type<Plain>, std::forward<T>(value));
    }
  }

  Variant variant_;
};

} // namespace zarvo::errors
