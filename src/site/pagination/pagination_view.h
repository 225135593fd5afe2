// What a template of a paginated listing sees as `pagination`: the members
// of its page with their URLs, the counts, and the links to the current,
// first, last, previous and next pages and to a window of neighbouring
// pages with gaps. Built at render time from the read-only site model.
#pragma once

#include "src/asset/site_urls.h"
#include "src/site/basics/model_basics.h"
#include "src/site/basics/resolved_page.h"
#include "src/site/pagination/pagination_page.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zarvo::site {

struct PaginationLinkView {
  std::uint64_t page_number = 1;
  std::string url;
  std::string relative_url;
  bool current = false;
  std::optional<std::string> absolute_url; // omitted without an origin
};

// A run of pages left out of the navigation.
struct NavigationGap {};

// Templates see a link as kind "link" with the link's fields, a gap as
// kind "gap" alone.
using NavigationEntry = std::variant<PaginationLinkView, NavigationGap>;

struct PaginationMemberView {
  const ResolvedPage *page; // borrowed from the resolved page catalogue
  std::string url;
  std::string relative_url;
};

struct PaginationView {
  std::string collection;
  std::vector<PaginationMemberView> pages;
  std::uint64_t item_count = 0;
  std::uint64_t per_page = 1;
  std::uint64_t first_item_number = 0; // 0 when the listing has no members
  std::uint64_t page_number = 1;
  std::uint64_t page_count = 1;
  PaginationLinkView current;
  PaginationLinkView first;
  PaginationLinkView last;
  std::optional<PaginationLinkView> prev; // none on page 1
  std::optional<PaginationLinkView> next; // none on the last page
  std::vector<NavigationEntry> navigation;
};

// The pages of one locale that listings show: their resolved records and
// their output paths, both by page number.
struct ListingPages {
  const ResolvedLocalePages &pages;
  const PageOutputs &outputs;
};

// The view of `page` for a task whose locale `members` are. Every member is
// in the catalogue and has an output path.
PaginationView build_pagination_view(const PaginationPage &page, const ListingPages &members,
                                     const asset::UrlInputs &urls);

// The link to page `number` (1 to routes.size()) of a listing whose page
// `current` is being rendered, made of the page's portable text.
PaginationLinkView build_pagination_link(const PaginationRoutes &routes, std::uint64_t current,
                                         std::uint64_t number, const asset::UrlInputs &urls);

} // namespace zarvo::site
