// Debug forms of the taxonomy errors.
#include "src/errors/taxonomy_error.h"

namespace zarvo::errors {
namespace {

// The name is written twice on purpose: the inner DebugStruct prints the record, and debug_tuple
// puts the variant's name around the finished text. The Series errors have no such outer layer, so
// their forms name the failure once.
std::string form(const TaxonomyError::OutsideCollection &r) {
  return debug_tuple("OutsideCollection", DebugStruct("OutsideCollection")
                                              .field("page", r.page)
                                              .field("taxonomy", r.taxonomy)
                                              .field("collection", r.collection)
                                              .field("source_code", r.source_code)
                                              .field("span", r.span)
                                              .field("source_collection", r.source_collection)
                                              .field("help", r.help)
                                              .finish());
}
// `first` stands between the failure's own span and the help text; moving a call in this chain
// changes the order in the output.
std::string form(const TaxonomyError::Collision &r) {
  return debug_tuple("Collision", DebugStruct("Collision")
                                      .field("taxonomy", r.taxonomy)
                                      .field("source_code", r.source_code)
                                      .field("span", r.span)
                                      .field("first", r.first)
                                      .field("help", r.help)
                                      .finish());
}
// This is the only form here that names a `group`, next to the locale and the term.
std::string form(const TaxonomyError::MissingCounterpartTerm &r) {
  return debug_tuple("MissingCounterpartTerm", DebugStruct("MissingCounterpartTerm")
                                                   .field("taxonomy", r.taxonomy)
                                                   .field("group", r.group)
                                                   .field("locale", r.locale)
                                                   .field("term", r.term)
                                                   .field("source_code", r.source_code)
                                                   .field("span", r.span)
                                                   .finish());
}
// `source_code` and `span` come before `first`, the same order as in the Series error for a
// duplicate position.
std::string form(const TaxonomyError::DuplicateCounterpartTerm &r) {
  return debug_tuple("DuplicateCounterpartTerm", DebugStruct("DuplicateCounterpartTerm")
                                                     .field("taxonomy", r.taxonomy)
                                                     .field("locale", r.locale)
                                                     .field("term", r.term)
                                                     .field("source_code", r.source_code)
                                                     .field("span", r.span)
                                                     .field("first", r.first)
                                                     .finish());
}

} // namespace

// The overload is chosen by the type that `failure` holds, and the text starts with that
// alternative's name, not with TaxonomyError. A new alternative needs its own form overload above
// this function: the lambda is compiled for each alternative, and overloads in the unnamed
// namespace are found only if declared before it.
std::string debug_form(const TaxonomyError &error) {
  return std::visit([](const auto &v) { return form(v); }, error.failure);
}

} // namespace zarvo::errors
