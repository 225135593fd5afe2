// Debug forms of the collection errors.
#include "src/errors/collection_error.h"

namespace zarvo::errors {
namespace {

// The fields that every record about one member page starts with.
template <class R> DebugStruct member_fields(std::string_view name, const R &r) {
  // Returned unfinished so that each caller can append its own fields before calling finish(); the
  // order of the calls is the order of the fields.
  DebugStruct form(name);
  form.field("page", r.page).field("collection", r.collection);
  form.field("source_code", r.source_code);
  return form;
}
// The one alternative whose outer name, "Unrendered", differs from its record's name; the others
// repeat the same name at both levels.
std::string form(const CollectionError::UnrenderedMember &r) {
  return debug_tuple(
      "Unrendered",
      member_fields("UnrenderedMember", r).field("span", r.span).field("help", r.help).finish());
}
// A template because MissingPublished and MissingTitle are unrelated types that merely have the
// same fields.
template <class R> std::string ordered_form(std::string_view name, const R &r) {
  return debug_tuple(name, member_fields(name, r)
                               .field("span", r.span)
                               .field("order", r.order)
                               .field("help", r.help)
                               .finish());
}
std::string form(const CollectionError::MissingPublished &r) {
  return ordered_form("MissingPublished", r);
}
std::string form(const CollectionError::MissingTitle &r) {
  return ordered_form("MissingTitle", r);
}
// Cannot use ordered_form: this record has a `label` ahead of the span and `related` where the
// others have `order`.
std::string form(const CollectionError::MissingWeight &r) {
  return debug_tuple("MissingWeight", member_fields("MissingWeight", r)
                                          .field("label", r.label)
                                          .field("span", r.span)
                                          .field("related", r.related)
                                          .field("help", r.help)
                                          .finish());
}

} // namespace

// Every alternative needs a `form` overload above for this visit to compile.
std::string debug_form(const CollectionError &error) {
  return std::visit([](const auto &v) { return form(v); }, error.failure);
}

} // namespace zarvo::errors
