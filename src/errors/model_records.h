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

std::string debug_form(const DuplicateCollectionMembership &record);

} // namespace zarvo::errors
