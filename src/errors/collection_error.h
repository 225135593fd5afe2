// CollectionError: a member of a collection that the collection cannot
// hold: a page that is not rendered, or one without the value that the
// collection's configured order sorts by. The diagnostic points at the
// page's membership; the related origins at the order's declaration.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/errors/origins.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace zarvo::errors {

struct CollectionError {
  // `page` is the member's page ID spelling, `collection` the name; both
  // are written into the message as they are.
  struct UnrenderedMember {
    std::string page;
    std::string collection;
    diagnostics::SharedSource source_code; // the file that declares the membership
    diagnostics::Span span;
    std::string help;
  };
  struct MissingPublished {
    std::string page;
    std::string collection;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
    std::vector<CollectionOrderOrigin> order; // empty when the order has no place
    std::string help;
  };
  struct MissingTitle {
    std::string page;
    std::string collection;
    diagnostics::SharedSource source_code;
    diagnostics::Span span;
    std::vector<CollectionOrderOrigin> order;
    std::string help;
  };
  // Either a written non-numeric weight (labelled at the value, related to
  // the membership and the order) or an index page without one (labelled
  // at the membership, related to the order).
  struct MissingWeight {
    std::string page;
    std::string collection;
    diagnostics::SharedSource source_code;
    std::string label;
    diagnostics::Span span;
    std::vector<MissingWeightOrigin> related;
    std::string help;
  };

  std::variant<UnrenderedMember, MissingPublished, MissingTitle, MissingWeight> failure;
};

// "Unrendered(UnrenderedMember { ... })", "MissingWeight(MissingWeight { ... })", ...
std::string debug_form(const CollectionError &error);

} // namespace zarvo::errors
