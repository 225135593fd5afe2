// The records that the site model puts in a SiteError.
#pragma once

#include "lib/bcp47/bcp47.h"
#include "src/diagnostics/diagnostic.h"
#include "src/errors/origins.h"

#include <string>
#include <vector>

namespace zarvo::errors {

// A page that joins one collection twice; `span` is the second declaration.
struct DuplicateCollectionMembership {
  std::string collection; // as written
  diagnostics::SharedSource source_code;
  diagnostics::Span span;
  std::vector<FirstCollectionMembership> first;
};

// A page that joins one Series twice; `span` is the second membership's id.
struct DuplicateSeriesMembership {
  std::string series;
  diagnostics::SharedSource source_code;
  diagnostics::Span span;
  std::vector<FirstSeriesMembership> first;
};

// A page that lists one term of a taxonomy twice; `span` is the second.
struct DuplicateTaxonomyTerm {
  std::string taxonomy;
  std::string term;
  diagnostics::SharedSource source_code;
  diagnostics::Span span;
  std::vector<FirstTaxonomyTerm> first;
};

// Two pages of one locale with the same translation ID; `source_code` and
// `span` are the later page's `translationid`, `first` the earlier one.
struct DuplicateTranslation {
  std::string translationid;
  bcp47::Locale locale;
  diagnostics::DiagnosticSource source_code;
  diagnostics::Span span;
  std::vector<FirstTranslation> first;
};

// Renderer requests that produce one resource file but disagree on its
// media type or licensing record; the label points at the first request,
// the related origins at the others.
struct RendererResourceDiagnostic {
  std::string message;
  diagnostics::SharedSource source_code;
  std::string label;
  diagnostics::Span span;
  std::string help;
  std::vector<RendererResourceOrigin> related;
};

std::string debug_form(const DuplicateCollectionMembership &record);
std::string debug_form(const DuplicateTranslation &record);
std::string debug_form(const RendererResourceDiagnostic &record);
std::string debug_form(const DuplicateSeriesMembership &record);
std::string debug_form(const DuplicateTaxonomyTerm &record);

} // namespace zarvo::errors
