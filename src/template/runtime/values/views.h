// The site model's views as engine values: term links, Series memberships,
// page links, taxonomies with their terms, Series, and pagination with its
// links and navigation. Optional URLs are left out when absent (no origin,
// or a view without a page); a missing neighbour or pager link is none.
#pragma once

#include "src/site/index/page_link.h"
#include "src/site/pagination/pagination_view.h"
#include "src/site/series/series_views.h"
#include "src/site/taxonomy/taxonomy_views.h"
#include "src/template/runtime/values/page_records.h"
#include "vexa/include/value/value.h"

#include <optional>

namespace zarvo::templates {

// Taxonomy name -> the page's term links, each {name, url, absolute_url,
// relative_url}.
vexa::Value page_term_links_value(const site::taxonomy::PageTaxonomyView &terms);
vexa::Value series_membership_value(const site::series::SeriesMembershipView &view);
// {id, title, draft, url, absolute_url, relative_url}, or none.
vexa::Value page_link_value(const std::optional<site::PageLinkView> &link);
vexa::Value taxonomy_view_value(const site::taxonomy::TaxonomyView &view);
// The same with `terms` standing for view.terms (see term_list_value), for a
// caller that shares one converted list between many tasks.
vexa::Value taxonomy_view_value(const site::taxonomy::TaxonomyView &view, vexa::Value terms);
vexa::Value term_view_value(const site::taxonomy::TermView &view);
// The array of term views that a taxonomy's `terms` holds.
vexa::Value term_list_value(const std::vector<site::taxonomy::TermView> &terms);
vexa::Value series_view_value(const site::series::SeriesView &view);
vexa::Value pagination_link_value(const site::PaginationLinkView &link);
// The pagination of a listing page: each member page with its record keys
// (from `records`), url and relative_url.
vexa::Value pagination_view_value(const site::PaginationView &view, const PageRecords &records);

} // namespace zarvo::templates
