// TaxonomyError: the taxonomies' own failures: a page that assigns terms
// without belonging to the taxonomy's source collection, two terms whose
// routes collide, and counterpart groups that name a missing term or claim
// a term twice. Locales are written as their BCP 47 text.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/errors/origins.h"

#include <string>
#include <variant>
#include <vector>

namespace zarvo::errors {

struct TaxonomyError {
  // `span` is the page's first term of the taxonomy.
  struct OutsideCollection {
    std::string page;
    std::string taxonomy;
    std::string collection;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
    std::vector<SourceCollectionOrigin> source_collection; // zarvo.toml's `collection`
    std::string help;
  };
  // `span` is the later term; `first` the one that produced the route first.
  struct Collision {
    std::string taxonomy;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
    std::vector<TermOrigin> first;
    std::string help;
  };
  // `span` is the group's term value in zarvo.toml.
  struct MissingCounterpartTerm {
    std::string taxonomy;
    std::string group;
    std::string locale;
    std::string term;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
  };
  // `span` is the later group's term; `first` the earlier group's.
  struct DuplicateCounterpartTerm {
    std::string taxonomy;
    std::string locale;
    std::string term;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
    std::vector<CounterpartTermOrigin> first;
  };

  std::variant<OutsideCollection, Collision, MissingCounterpartTerm, DuplicateCounterpartTerm>
      failure;
};

std::string debug_form(const TaxonomyError &error);

} // namespace zarvo::errors
