// Answers of the site-model variants.
#include "lib/quoted_form/quoted_form.h"
#include "src/errors/detail/answers.h"

namespace zarvo::errors::detail {

Answers answer(const DuplicateCollectionMembership &r) {
  return {"collection " + quoted_form::text(r.collection) + " is declared more than once",
          "zarvo::collection::duplicate_membership",
          std::nullopt,
          r.source_code.get(),
          diagnostics::Label{"duplicate membership here", r.span, false},
          present_origins(r.first),
          nullptr};
}

std::string debug_variant(const DuplicateCollectionMembership &r) {
  return debug_tuple("DuplicateCollectionMembership", debug_form(r));
}

} // namespace zarvo::errors::detail
