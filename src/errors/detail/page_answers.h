// Answers of the variants that page loading and the configured Markdown
// message checks raise.
#pragma once

#include "src/errors/detail/answers.h"

namespace zarvo::errors::detail {

// Where an answer carries a source or a cause, it is a plain pointer to something the record
// holds. Keep the record alive for as long as the Answers is in use.
Answers answer(const PageOutputPathDiagnostic &r);
Answers answer(const SitemapDirectoryOverride &r);
Answers answer(const DuplicateSeriesMembership &r);
Answers answer(const DuplicateTaxonomyTerm &r);
Answers answer(const ContentError &v);
Answers answer(const MarginFootnoteDiagnostic &r);
Answers answer(const MarkdownMessageConfigurationDiagnostic &r);

// Each overload wraps the record's debug form in a variant name, which can differ from the type's
// name.
std::string debug_variant(const PageOutputPathDiagnostic &r);
std::string debug_variant(const SitemapDirectoryOverride &r);
std::string debug_variant(const DuplicateSeriesMembership &r);
std::string debug_variant(const DuplicateTaxonomyTerm &r);
std::string debug_variant(const ContentError &v);
std::string debug_variant(const MarginFootnoteDiagnostic &r);
std::string debug_variant(const MarkdownMessageConfigurationDiagnostic &r);

} // namespace zarvo::errors::detail
