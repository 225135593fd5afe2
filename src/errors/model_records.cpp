// Debug forms of the records that the site model puts in a SiteError.
#include "src/errors/model_records.h"

namespace zarvo::errors {

// Gives the bare struct, with its fields in declaration order and no variant name around it.
// `first` holds origin records, which have a debug form of their own under their debug_name.
std::string debug_form(const DuplicateCollectionMembership &r) {
  return DebugStruct("DuplicateCollectionMembership")
      .field("collection", r.collection)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("first", r.first)
      .finish();
}

// Has the same shape as the collection form, with `series` as the key. The structs share no base
// and the type name is part of the output, so each has its own overload.
std::string debug_form(const DuplicateSeriesMembership &r) {
  return DebugStruct("DuplicateSeriesMembership")
      .field("series", r.series)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("first", r.first)
      .finish();
}

// Needs two fields to identify the duplicate, since a term is listed under a taxonomy.
std::string debug_form(const DuplicateTaxonomyTerm &r) {
  return DebugStruct("DuplicateTaxonomyTerm")
      .field("taxonomy", r.taxonomy)
      .field("term", r.term)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("first", r.first)
      .finish();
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
