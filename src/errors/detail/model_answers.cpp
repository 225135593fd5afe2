// Answers of the variants that the site model raises: collection
// memberships, collections, taxonomies, Series, translations, renderer
// resources, and the Markdown failures of page preparation.
#include "src/errors/detail/model_answers.h"

#include "lib/quoted_form/quoted_form.h"

#include <type_traits>

namespace zarvo::errors::detail {
namespace {

// A failure in one source file with one label, an optional help line and
// its related origins.
template <class Origins>
Answers located(std::string message, std::string code, std::optional<std::string> help,
                const diagnostics::DiagnosticSource *source, std::string label,
                diagnostics::Span span, const Origins *origins) {
  // The values follow the declaration order of Answers: message, code, help, source, label,
  // related, cause. Reordering that struct means reordering this list too. Related and cause start
  // empty.
  Answers a{std::move(message),
            std::move(code),
            std::move(help),
            source,
            diagnostics::Label{std::move(label), span, false},
            std::nullopt,
            nullptr};
  // Null means that this kind of failure has no related list at all. A pointer to an empty vector
  // still goes through present_origins, so the two cases are kept apart here.
  if (origins) {
    a.related = present_origins(*origins);
  }
  return a;
}

// A failure without related origins.
Answers located(std::string message, std::string code, std::optional<std::string> help,
                const diagnostics::DiagnosticSource *source, std::string label,
                diagnostics::Span span) {
  // A bare nullptr would not let the compiler deduce Origins, so the null is cast to a vector
  // pointer. The element type is arbitrary, because the null pointer is never read. The seventh
  // argument selects the template above and so avoids a call back into this function.
  return located(std::move(message), std::move(code), std::move(help), source, std::move(label),
                 span, static_cast<const std::vector<TermOrigin> *>(nullptr));
}

// The page and the collection are both named in the headline, and the label marks the membership
// that joins them.
Answers collection_answer(const CollectionError::UnrenderedMember &r) {
  return located("page " + r.page + " is not rendered and cannot belong to collection " +
                     r.collection,
                 "zarvo::collection::unrendered_member", r.help, r.source_code.get(),
                 "collection membership declared here", r.span);
}
// The missing value belongs to the page, but the label marks the membership, because that is what
// subjects the page to the collection's ordering. The origins in r.order follow as the related
// list.
Answers collection_answer(const CollectionError::MissingPublished &r) {
  return located("collection " + r.collection + " orders by publication time, but page " + r.page +
                     " has no `published` value",
                 "zarvo::collection::missing_published", r.help, r.source_code.get(),
                 "collection membership declared here; this collection orders by publication time",
                 r.span, &r.order);
}
// Same shape as MissingPublished, for collections ordered by title.
Answers collection_answer(const CollectionError::MissingTitle &r) {
  return located(
      "collection " + r.collection + " orders by title, but page " + r.page + " has no title",
      "zarvo::collection::missing_title", r.help, r.source_code.get(),
      "collection membership declared here; this collection orders by title", r.span, &r.order);
}
// Here the label text comes from the record, where the publication and title failures use a fixed
// one, and the origins come from r.related.
Answers collection_answer(const CollectionError::MissingWeight &r) {
  return located("collection " + r.collection + " orders by weight, but page " + r.page +
                     " has no numeric weight",
                 "zarvo::collection::missing_weight", r.help, r.source_code.get(), r.label, r.span,
                 &r.related);
}

// The label marks the assigned term, and the related list gives the origins of the source
// collection, so both sides of the mismatch can be found.
Answers taxonomy_answer(const TaxonomyError::OutsideCollection &r) {
  return located("page " + r.page + " assigns taxonomy " + r.taxonomy +
                     ", but is not a member of its source collection " + r.collection,
                 "zarvo::taxonomy::outside_collection", r.help, r.source_code.get(),
                 "taxonomy term assigned here", r.span, &r.source_collection);
}
// The headline names only the taxonomy. The two terms are shown by position instead: one by the
// label, the other through the origins in r.first.
Answers taxonomy_answer(const TaxonomyError::Collision &r) {
  return located("taxonomy " + r.taxonomy +
                     " has terms whose routes collide on portable filesystems",
                 "zarvo::taxonomy::term_collision", r.help, r.source_code.get(),
                 "this term collides with another term route", r.span, &r.first);
}
// The locale is already text in this record and is joined directly, without the to_string used for
// locale values elsewhere.
Answers taxonomy_answer(const TaxonomyError::MissingCounterpartTerm &r) {
  return located("taxonomy " + r.taxonomy + " counterpart group " + r.group +
                     " refers to missing term " + r.term + " for locale " + r.locale,
                 "zarvo::taxonomy::missing_counterpart_term", std::nullopt, r.source_code.get(),
                 "this term must exist in the locale-local taxonomy", r.span);
}
// The label marks the later group that declares the term, and r.first supplies the origin of the
// earlier one.
Answers taxonomy_answer(const TaxonomyError::DuplicateCounterpartTerm &r) {
  return located("taxonomy " + r.taxonomy + " term " + r.term + " for locale " + r.locale +
                     " belongs to more than one counterpart group",
                 "zarvo::taxonomy::duplicate_counterpart_term", std::nullopt, r.source_code.get(),
                 "this group also declares the term", r.span, &r.first);
}

// No help line is given, hence the nullopt. This failure and the missing title below label the
// same kind of place, the page's Series membership, and differ in headline and code.
Answers series_answer(const SeriesError::Unrendered &r) {
  return located("page " + r.page + " joins Series " + r.series + ", but is not rendered",
                 "zarvo::series::unrendered_member", std::nullopt, r.source_code.get(),
                 "Series membership declared here", r.span);
}
Answers series_answer(const SeriesError::MissingTitle &r) {
  return located("page " + r.page + " joins Series " + r.series + ", but has no title",
                 "zarvo::series::missing_title", std::nullopt, r.source_code.get(),
                 "Series membership declared here", r.span);
}
// Positions are compared within one locale, so the locale is part of the message. For a Series
// guide with position 3 used twice in en it reads "Series guide uses position 3 more than once in
// locale en".
Answers series_answer(const SeriesError::DuplicatePosition &r) {
  return located("Series " + r.series + " uses position " + std::to_string(r.position) +
                     " more than once in locale " + to_string(r.locale),
                 "zarvo::series::duplicate_position", std::nullopt, r.source_code.get(),
                 "duplicate position declared here", r.span, &r.first);
}
// The label marks the Fluent key, and the record's help is passed on as it is.
Answers series_answer(const SeriesError::Localization &r) {
  return located("Series localization for " + r.series + " is invalid",
                 "zarvo::series::localization", r.help, r.source_code.get(),
                 "this Fluent key could not be resolved", r.span);
}
// Both definitions are named in the headline, but a label can mark just one of them; the other is
// reached through r.first_origin.
Answers series_answer(const SeriesError::DefinitionRouteCollision &r) {
  return located("Series definitions " + r.first + " and " + r.second +
                     " have routes that collide on portable filesystems",
                 "zarvo::series::route_collision", r.help, r.source_code.get(),
                 "this Series definition has the colliding route", r.span, &r.first_origin);
}

} // namespace

// Fills the struct directly and quotes the collection name, while the CollectionError answers
// insert the name as it stands. The related list is always built, since a duplicate has an earlier
// declaration to show.
Answers answer(const DuplicateCollectionMembership &r) {
  return {"collection " + quoted_form::text(r.collection) + " is declared more than once",
          "zarvo::collection::duplicate_membership",
          std::nullopt,
          r.source_code.get(),
          diagnostics::Label{"duplicate membership here", r.span, false},
          present_origins(r.first),
          nullptr};
}

// Each alternative of the failure needs its own collection_answer overload; a new one without it
// fails to compile. The taxonomy and Series errors below are dispatched in the same way.
Answers answer(const CollectionError &v) {
  return std::visit([](const auto &r) { return collection_answer(r); }, v.failure);
}

Answers answer(const TaxonomyError &v) {
  return std::visit([](const auto &r) { return taxonomy_answer(r); }, v.failure);
}

Answers answer(const SeriesError &v) {
  return std::visit([](const auto &r) { return series_answer(r); }, v.failure);
}

// The source is a member of the record, so the answer borrows its address and is valid only while
// the record lives.
Answers answer(const DuplicateTranslation &r) {
  return located("translation ID " + r.translationid + " is declared more than once for locale " +
                     to_string(r.locale),
                 "zarvo::i18n::duplicate_translationid", std::nullopt, &r.source_code,
                 "duplicate declaration here", r.span, &r.first);
}

// Message, help, label and origins all come from the record; only the code is fixed here, so the
// wording has to be changed where the record is made.
Answers answer(const RendererResourceDiagnostic &r) {
  return located(r.message, "zarvo::renderer::resource", r.help, r.source_code.get(), r.label,
                 r.span, &r.related);
}

// The headline is computed by errors::headline, because r.message is not a string here but a
// diagnostic of its own, which is linked as the cause.
Answers answer(const errors::SourceError &r) {
  Answers a = located(errors::headline(r), "zarvo::markdown::invalid", r.help, &r.source_code,
                      r.label, r.span);
  // Set after the call because located leaves the cause null. It points into r, so r must outlive
  // the answer.
  a.cause = &r.message;
  return a;
}

// Each debug_variant from here on puts the variant's name around the form of the value it holds.
// For the three area errors that name drops the Error ending, as in Collection(...).
std::string debug_variant(const DuplicateCollectionMembership &r) {
  return debug_tuple("DuplicateCollectionMembership", debug_form(r));
}

std::string debug_variant(const CollectionError &v) {
  return debug_tuple("Collection", debug_form(v));
}

std::string debug_variant(const TaxonomyError &v) {
  return debug_tuple("Taxonomy", debug_form(v));
}

std::string debug_variant(const SeriesError &v) {
  return debug_tuple("Series", debug_form(v));
}

std::string debug_variant(const DuplicateTranslation &r) {
  return debug_tuple("DuplicateTranslation", debug_form(r));
}

// The outer name leaves out the Diagnostic ending of the record's type.
std::string debug_variant(const RendererResourceDiagnostic &r) {
  return debug_tuple("RendererResource", debug_form(r));
}

// Prints as Markdown, not as SourceError, which matches the zarvo::markdown code of its answer.
std::string debug_variant(const errors::SourceError &r) {
  return debug_tuple("Markdown", debug_form(r));
}

} // namespace zarvo::errors::detail
