// The taxonomy terms of a page.
#include "src/site/page/taxonomies.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/config/failure.h"
#include "src/config/names.h"
#include "src/output/output_path.h"

namespace zarvo::site {
namespace {

using Failure = std::unexpected<errors::SiteError>;

// Checks one term against the rules and against the terms already accepted for the same taxonomy.
// The comparison is exact, so terms that differ only in case are distinct here.
std::expected<TaxonomyTerm, errors::SiteError> check_term(const config::Spanned<std::string> &term,
                                                          const std::vector<TaxonomyTerm> &earlier,
                                                          const std::string &taxonomy,
                                                          const PageReading &page) {
  if (term.value.empty()) {
    return Failure(invalid_setting(page.text, term.span, "taxonomy terms must not be empty"));
  }
  if (!output::is_portable_path_component(term.value)) {
    return Failure(invalid_setting(page.text, term.span,
                                   "taxonomy terms must be portable output filename components"));
  }
  const diagnostics::Span span = config::to_span(term.span);
  // For the terms a, b, a, the third matches the first, and the error carries both places: the
  // repeated term and its first use.
  for (const TaxonomyTerm &first : earlier) {
    if (first.term == term.value) {
      return Failure(errors::DuplicateTaxonomyTerm{
          taxonomy, term.value, page.source, span, {{page.source, first.span}}});
    }
  }
  return TaxonomyTerm{term.value, page.source, span};
}

// Checks the name before the terms, so an unknown taxonomy is reported ahead of faults in its
// list. The first failure ends the check.
std::expected<TaxonomyAssignment, errors::SiteError>
check_assignment(const config::Named<RawTextList> &entry, const config::TaxonomyMap &taxonomies,
                 const PageReading &page) {
  const config::Spanned<std::string> &name = entry.name;
  if (!config::is_simple_identifier(name.value)) {
    return Failure(invalid_setting(page.text, name.span,
                                   "taxonomy name " + quoted_form::text(name.value) +
                                       " must be a simple template identifier"));
  }
  if (!taxonomies.contains(name.value)) {
    return Failure(invalid_setting(
        page.text, name.span, "taxonomy " + quoted_form::text(name.value) + " is not configured"));
  }
  // An empty list has no term to point at, so the error stands at the taxonomy's name.
  if (entry.value.value.empty()) {
    return Failure(invalid_setting(page.text, name.span,
                                   "taxonomy term lists must contain at least one term"));
  }
  TaxonomyAssignment assignment{name.value, {}};
  for (const config::Spanned<std::string> &term : entry.value.value) {
    // Passing the terms gathered so far limits the duplicate check to this list; the same term may
    // appear under two taxonomies.
    auto checked = check_term(term, assignment.terms, name.value, page);
    if (!checked) {
      return Failure(std::move(checked.error()));
    }
    assignment.terms.push_back(std::move(*checked));
  }
  return assignment;
}

} // namespace

// Keeps the taxonomies and their terms in the order of the raw map. One bad entry fails the whole
// page's reading, and the assignments already made are dropped. A page without taxonomies gives an
// empty vector, not an error.
std::expected<std::vector<TaxonomyAssignment>, errors::SiteError>
read_page_taxonomies(const config::NamedMap<RawTextList> &raw,
                     const config::TaxonomyMap &taxonomies, const PageReading &page) {
  std::vector<TaxonomyAssignment> assignments;
  assignments.reserve(raw.size());
  for (const config::Named<RawTextList> &entry : raw) {
    auto assignment = check_assignment(entry, taxonomies, page);
    if (!assignment) {
      return Failure(std::move(assignment.error()));
    }
    assignments.push_back(std::move(*assignment));
  }
  return assignments;
}

} // namespace zarvo::site
