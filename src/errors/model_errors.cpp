// Debug forms of the site model's errors and records.
#include "src/errors/collection_error.h"
#include "src/errors/model_records.h"
#include "src/errors/series_error.h"
#include "src/errors/taxonomy_error.h"

namespace zarvo::errors {
namespace {

// The fields that every record about one member page starts with.
template <class R> DebugStruct member_fields(std::string_view name, const R &r) {
  // Returns the form unfinished and by value, so each caller appends the fields that differ and
  // calls finish() itself. `R` can be any record with `page`, `collection` and `source_code`
  // members.
  DebugStruct form(name);
  // These calls change `form` in place and their results are dropped, so the three shared fields
  // come before whatever the caller chains on.
  form.field("page", r.page).field("collection", r.collection);
  form.field("source_code", r.source_code);
  return form;
}

// The tuple takes the shorter name `Unrendered` while the struct inside keeps `UnrenderedMember`,
// giving `Unrendered(UnrenderedMember { page: ...`. ordered_form cannot serve here, as it uses one
// name for both and needs an `order` member.
std::string form(const CollectionError::UnrenderedMember &r) {
  return debug_tuple(
      "Unrendered",
      member_fields("UnrenderedMember", r).field("span", r.span).field("help", r.help).finish());
}
// Serves the records that also carry the origin of the collection's ordering. `name` is used
// twice, for the tuple and for the struct in it: `MissingTitle` gives `MissingTitle(MissingTitle {
// page: ...`.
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
// Has a `label` before `span` and a `related` list instead of `order`, so it builds on
// member_fields directly. The list holds MissingWeightOrigin entries, whose own form is
// `Membership(...)` or `Order(...)`, which keeps the two kinds apart.
std::string form(const CollectionError::MissingWeight &r) {
  return debug_tuple("MissingWeight", member_fields("MissingWeight", r)
                                          .field("label", r.label)
                                          .field("span", r.span)
                                          .field("related", r.related)
                                          .field("help", r.help)
                                          .finish());
}

// `taxonomy` stands between `page` and `collection`, so member_fields, which writes those two side
// by side, would give another field order.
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
std::string form(const TaxonomyError::Collision &r) {
  return debug_tuple("Collision", DebugStruct("Collision")
                                      .field("taxonomy", r.taxonomy)
                                      .field("source_code", r.source_code)
                                      .field("span", r.span)
                                      .field("first", r.first)
                                      .field("help", r.help)
                                      .finish());
}
// Writes neither help nor an origin list: a missing term has no other declaration to point at.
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
// Prints no `group`, unlike the missing-term form; the other declaration of the term is in
// `first`.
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

// Returns the bare struct form, as the other Series overloads do, while the collection and
// taxonomy overloads wrap theirs in a tuple. The result reads `MissingTitle { page: ...`, with no
// second name around it.
template <class R> std::string series_member_form(std::string_view name, const R &r) {
  return DebugStruct(name)
      .field("page", r.page)
      .field("series", r.series)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .finish();
}
std::string form(const SeriesError::Unrendered &r) {
  return series_member_form("Unrendered", r);
}
std::string form(const SeriesError::MissingTitle &r) {
  return series_member_form("MissingTitle", r);
}
std::string form(const SeriesError::DuplicatePosition &r) {
  return DebugStruct("DuplicatePosition")
      .field("series", r.series)
      .field("position", r.position)
      .field("locale", r.locale)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("first", r.first)
      .finish();
}
std::string form(const SeriesError::Localization &r) {
  return DebugStruct("Localization")
      .field("series", r.series)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("help", r.help)
      .finish();
}
// `first` and `second` are the two colliding names here, not origins as `first` is in
// DuplicatePosition; the place of the first definition is in `first_origin`.
std::string form(const SeriesError::DefinitionRouteCollision &r) {
  return DebugStruct("DefinitionRouteCollision")
      .field("first", r.first)
      .field("second", r.second)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("first_origin", r.first_origin)
      .field("help", r.help)
      .finish();
}

} // namespace

// The generic lambda picks the `form` overload for the alternative held. Those overloads live in
// the unnamed namespace, which argument-dependent lookup does not search, so a new one must be
// declared above this function; an alternative without one fails to compile. The outer
// `Collection(` in a SiteError's form is not added here.
std::string debug_form(const CollectionError &error) {
  return std::visit([](const auto &v) { return form(v); }, error.failure);
}

std::string debug_form(const TaxonomyError &error) {
  return std::visit([](const auto &v) { return form(v); }, error.failure);
}

std::string debug_form(const SeriesError &error) {
  return std::visit([](const auto &v) { return form(v); }, error.failure);
}

std::string debug_form(const DuplicateTranslation &r) {
  return DebugStruct("DuplicateTranslation")
      .field("translationid", r.translationid)
      .field("locale", r.locale)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("first", r.first)
      .finish();
}

std::string debug_form(const RendererResourceDiagnostic &r) {
  return DebugStruct("RendererResourceDiagnostic")
      .field("message", r.message)
      .field("source_code", r.source_code)
      .field("label", r.label)
      .field("span", r.span)
      .field("help", r.help)
      .field("related", r.related)
      .finish();
}

} // namespace zarvo::errors
