// What each SiteError variant answers: one `answer` and one `debug_variant`
// overload per variant. Adding a variant means adding its two overloads and
// listing it in SiteError::Variant; nothing else changes shape.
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

namespace zarvo::errors::detail {

// All answers of one variant at once. Labels, related lists and texts are
// built afresh on each call; pointers borrow from the variant.
struct Answers {
  std::string message;
  std::optional<std::string> code;
  std::optional<std::string> help;
  const diagnostics::DiagnosticSource *source = nullptr;
  std::optional<diagnostics::Label> label;
  std::optional<diagnostics::RelatedList> related;
  const diagnostics::Diagnostic *cause = nullptr;
};

Answers answer(const MissingContent &v);
Answers answer(const MissingLocaleContent &v);
Answers answer(const ContentNotDirectory &v);
Answers answer(const UnexpectedContentRoot &v);
Answers answer(const Io &v);
Answers answer(const Walk &v);
Answers answer(const NonUtf8Path &v);
Answers answer(const ContentSymlink &v);
Answers answer(const OutsideContent &v);
Answers answer(const NormalizationCollision &r);
Answers answer(const PageTomlDiagnostic &r);
Answers answer(const PageDiagnostic &r);
Answers answer(const MissingMetadata &r);
Answers answer(const DuplicateCollectionMembership &r);
Answers answer(const PageOutputPathDiagnostic &r);
Answers answer(const SitemapDirectoryOverride &r);
Answers answer(const DuplicateSeriesMembership &r);
Answers answer(const DuplicateTaxonomyTerm &r);
Answers answer(const ContentError &v);
Answers answer(const MarginFootnoteDiagnostic &r);
Answers answer(const MarkdownMessageConfigurationDiagnostic &r);
Answers answer(const LocalizationError &v);
Answers answer(const DuplicateTranslation &r);
Answers answer(const CollectionError &v);
Answers answer(const TaxonomyError &v);
Answers answer(const SeriesError &v);
Answers answer(const RendererResourceDiagnostic &r);
Answers answer(const errors::SourceError &r);
Answers answer(const AssetError &v);
Answers answer(const LicensingError &v);
Answers answer(const OutputError &v);
Answers answer(const TemplateError &v);
Answers answer(const FeedError &v);
Answers answer(const SitemapError &v);
Answers answer(const SearchError &v);
Answers answer(const MissingTemplate &r);

std::string debug_variant(const MissingContent &v);
std::string debug_variant(const MissingLocaleContent &v);
std::string debug_variant(const ContentNotDirectory &v);
std::string debug_variant(const UnexpectedContentRoot &v);
std::string debug_variant(const Io &v);
std::string debug_variant(const Walk &v);
std::string debug_variant(const NonUtf8Path &v);
std::string debug_variant(const ContentSymlink &v);
std::string debug_variant(const OutsideContent &v);
std::string debug_variant(const NormalizationCollision &r);
std::string debug_variant(const PageTomlDiagnostic &r);
std::string debug_variant(const PageDiagnostic &r);
std::string debug_variant(const MissingMetadata &r);
std::string debug_variant(const DuplicateCollectionMembership &r);
std::string debug_variant(const PageOutputPathDiagnostic &r);
std::string debug_variant(const SitemapDirectoryOverride &r);
std::string debug_variant(const DuplicateSeriesMembership &r);
std::string debug_variant(const DuplicateTaxonomyTerm &r);
std::string debug_variant(const ContentError &v);
std::string debug_variant(const MarginFootnoteDiagnostic &r);
std::string debug_variant(const MarkdownMessageConfigurationDiagnostic &r);
std::string debug_variant(const LocalizationError &v);
std::string debug_variant(const DuplicateTranslation &r);
std::string debug_variant(const CollectionError &v);
std::string debug_variant(const TaxonomyError &v);
std::string debug_variant(const SeriesError &v);
std::string debug_variant(const RendererResourceDiagnostic &r);
std::string debug_variant(const errors::SourceError &r);
std::string debug_variant(const AssetError &v);
std::string debug_variant(const LicensingError &v);
std::string debug_variant(const OutputError &v);
std::string debug_variant(const TemplateError &v);
std::string debug_variant(const FeedError &v);
std::string debug_variant(const SitemapError &v);
std::string debug_variant(const SearchError &v);
std::string debug_variant(const MissingTemplate &r);

} // namespace zarvo::errors::detail
