// Answers of the variants that the site model raises: collection
// memberships, collections, taxonomies, Series, translations, renderer
// resources, and the Markdown failures of page preparation.
#pragma once

#include "src/errors/detail/answers.h"

namespace zarvo::errors::detail {

Answers answer(const DuplicateCollectionMembership &r);
Answers answer(const DuplicateTranslation &r);
Answers answer(const CollectionError &v);
Answers answer(const TaxonomyError &v);
Answers answer(const SeriesError &v);
Answers answer(const RendererResourceDiagnostic &r);
Answers answer(const errors::SourceError &r);

std::string debug_variant(const DuplicateCollectionMembership &r);
std::string debug_variant(const DuplicateTranslation &r);
std::string debug_variant(const CollectionError &v);
std::string debug_variant(const TaxonomyError &v);
std::string debug_variant(const SeriesError &v);
std::string debug_variant(const RendererResourceDiagnostic &r);
std::string debug_variant(const errors::SourceError &r);

} // namespace zarvo::errors::detail
