// The records that the site model puts in a SiteError.
#pragma once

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

std::string debug_form(const DuplicateCollectionMembership &record);
std::string debug_form(const DuplicateSeriesMembership &record);
std::string debug_form(const DuplicateTaxonomyTerm &record);

} // namespace zarvo::errors
