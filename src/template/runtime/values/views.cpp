/*
 * Converts the site model's views into engine values, one ViewMap for each record. A builder first
 * counts its keys, the fixed ones plus those of its optional values that are present, and gives
 * the map that much room; then it writes the keys and finishes the map. Nested links, lists and
 * neighbours go through the smaller builders and are stored as values of the parent map. A new key
 * therefore needs two edits, one in the capacity and one in the chain of setters.
 */
#include "src/template/runtime/values/views.h"

#include "src/template/runtime/values/page_record.h"
#include "src/template/runtime/values/view_map.h"

namespace zarvo::templates {
namespace {

using vexa::Value;

// Calls `convert` once for each item, front to back, so the value list has the length and order of
// `items`. An empty vector makes no calls.
template <class T, class Convert> Value list_value(const std::vector<T> &items, Convert convert) {
  std::vector<Value> values = vexa::start_serialized_list(items.size());
  for (const T &item : items) {
    values.push_back(convert(item));
  }
  return vexa::finish_serialized_list(std::move(values));
}

// A {name, url, absolute_url, relative_url} link, written in key order (see
// ViewMap): one for each term of every page.
template <class Link> Value term_link_value(const Link &link) {
  // The three required keys plus one for absolute_url: a link without an origin gets room for 3,
  // any other for 4.
  return ViewMap(3 + count_present(link.absolute_url))
      .text_if_present("absolute_url", link.absolute_url)
      .text("name", link.name)
      .text("relative_url", link.relative_url)
      .text("url", link.url)
      .finish();
}

// The URL triple of a view whose URLs are all optional.
ViewMap &optional_urls(ViewMap &map, const std::optional<std::string> &url,
                       const std::optional<std::string> &absolute_url,
                       const std::optional<std::string> &relative_url) {
  // Writes into the caller's map and returns that same map. The caller must already have counted
  // the three optionals in its capacity, as term_view_value and series_view_value do.
  return map.text_if_present("url", url)
      .text_if_present("absolute_url", absolute_url)
      .text_if_present("relative_url", relative_url);
}

Value summary_value(const site::series::SeriesSummaryView &view) {
  // Five keys are fixed; with both a description and an absolute URL the map holds 7.
  return ViewMap(5 + count_present(view.description, view.absolute_url))
      .text("id", view.id)
      .text("title", view.title)
      .text_if_present("description", view.description)
      .number("count", view.count)
      .text("url", view.url)
      .text_if_present("absolute_url", view.absolute_url)
      .text("relative_url", view.relative_url)
      .finish();
}

// A link to one page of a listing, with the kind of a navigation entry when
// given; written in key order (see ViewMap): a listing page has many.
Value pager_link_value(const site::PaginationLinkView &link,
                       std::optional<std::string_view> kind = std::nullopt) {
  // A plain link without an absolute URL has 4 keys; a navigation entry with one has 6, since
  // `kind` is counted like any other optional.
  ViewMap map(4 + count_present(link.absolute_url, kind));
  map.text_if_present("absolute_url", link.absolute_url)
      .set("current", Value::from_bool(link.current));
  // The chain is split here because `kind` sorts between "current" and "page_number". It is an
  // optional string_view, which text_if_present does not take, so presence is tested by hand.
  if (kind) {
    map.text("kind", *kind);
  }
  return map.number("page_number", link.page_number)
      .text("relative_url", link.relative_url)
      .text("url", link.url)
      .finish();
}

// A missing link becomes none instead of a left-out key, so "next" and "previous" exist in every
// pagination map.
Value optional_pager_link(const std::optional<site::PaginationLinkView> &link) {
  return link ? pagination_link_value(*link) : Value::none();
}

Value navigation_value(const site::NavigationEntry &entry) {
  if (const auto *link = std::get_if<site::PaginationLinkView>(&entry)) {
    return pager_link_value(*link, "link");
  }
  // Any entry that is not a link is a gap and holds nothing but its kind, so a template has to
  // look at `kind` before it reads page_number or url.
  return ViewMap(1).text("kind", "gap").finish();
}

} // namespace

Value page_term_links_value(const site::taxonomy::PageTaxonomyView &terms) {
  ViewMap map(terms.size());
  for (const auto &[taxonomy, links] : terms) {
    // A taxonomy whose list of links is empty still gets its key, with an empty list.
    map.set(taxonomy, list_value(links, term_link_value<site::taxonomy::PageTermLinkView>));
  }
  return map.finish();
}

Value page_link_value(const std::optional<site::PageLinkView> &link) {
  if (!link) {
    return Value::none();
  }
  return ViewMap(5 + count_present(link->absolute_url))
      .text("id", link->id.spelling())
      .text("title", link->title)
      .set("draft", Value::from_bool(link->draft))
      .text("url", link->url)
      .text_if_present("absolute_url", link->absolute_url)
      .text("relative_url", link->relative_url)
      .finish();
}

Value series_membership_value(const site::series::SeriesMembershipView &view) {
  // Nine keys are fixed because "previous" and "next" are written even at the ends of a Series,
  // where page_link_value turns the missing neighbour into none.
  return ViewMap(9 + count_present(view.description, view.absolute_url))
      .text("id", view.id)
      .text("title", view.title)
      .text_if_present("description", view.description)
      .number("position", view.position)
      .number("number", view.number)
      .number("total", view.total)
      .text("url", view.url)
      .text_if_present("absolute_url", view.absolute_url)
      .text("relative_url", view.relative_url)
      .set("previous", page_link_value(view.prev))
      .set("next", page_link_value(view.next))
      .finish();
}

Value term_view_value(const site::taxonomy::TermView &view) {
  // Counterparts are built in a map of their own, keyed by locale. The key is set below even when
  // there are none, which is why it counts among the fixed three.
  ViewMap counterparts(view.counterparts.size());
  for (const auto &[locale, link] : view.counterparts) {
    counterparts.set(locale, term_link_value(link));
  }
  ViewMap map(3 + count_present(view.url, view.absolute_url, view.relative_url));
  map.text("name", view.name).number("count", view.count);
  // optional_urls takes a reference to a named map, so the chain stops before it and goes on from
  // `map` afterwards.
  optional_urls(map, view.url, view.absolute_url, view.relative_url);
  return map.set("counterparts", counterparts.finish()).finish();
}

Value term_list_value(const std::vector<site::taxonomy::TermView> &terms) {
  return list_value(terms, term_view_value);
}

Value taxonomy_view_value(const site::taxonomy::TaxonomyView &view) {
  return taxonomy_view_value(view, term_list_value(view.terms));
}

// Does not read view.terms: the list stored is the one passed in, so it should be the converted
// terms of this same view.
Value taxonomy_view_value(const site::taxonomy::TaxonomyView &view, Value terms) {
  ViewMap map(2 + count_present(view.url, view.absolute_url, view.relative_url, view.term));
  map.text("name", view.name);
  optional_urls(map, view.url, view.absolute_url, view.relative_url);
  if (view.term) {
    map.set("term", term_view_value(*view.term));
  }
  return map.set("terms", std::move(terms)).finish();
}

Value series_view_value(const site::series::SeriesView &view) {
  // The two lists are left out when empty, and the capacity repeats those tests. A Series with
  // url, relative_url and page ids but no nested series gets 3 + 2 + 1 = 6. Changing when a list
  // is written means changing its term here too.
  ViewMap map(3 + count_present(view.description, view.url, view.absolute_url, view.relative_url) +
              (view.series.empty() ? 0 : 1) + (view.page_ids.empty() ? 0 : 1));
  map.text("id", view.id)
      .text("title", view.title)
      .text_if_present("description", view.description);
  map.number("count", view.count);
  optional_urls(map, view.url, view.absolute_url, view.relative_url);
  if (!view.series.empty()) {
    map.set("series", list_value(view.series, summary_value));
  }
  if (!view.page_ids.empty()) {
    map.set("page_ids", text_list_value(view.page_ids));
  }
  return map.finish();
}

Value pagination_link_value(const site::PaginationLinkView &link) {
  return pager_link_value(link);
}

Value pagination_view_value(const site::PaginationView &view, const PageRecords &records) {
  // Starts from the page's record map, asked for with 2 for the keys added here, and adds the URLs
  // under which this listing links the page. member.page is dereferenced without a test, so it
  // must be set.
  const auto item = [&](const site::PaginationMemberView &member) {
    return records.record_map(*member.page, 2)
        .text("url", member.url)
        .text("relative_url", member.relative_url)
        .finish();
  };
  // In key order (see ViewMap).
  return ViewMap(13)
      .text("collection", view.collection)
      .set("current", pagination_link_value(view.current))
      .set("first", pagination_link_value(view.first))
      .number("first_item_number", view.first_item_number)
      .number("item_count", view.item_count)
      .set("last", pagination_link_value(view.last))
      .set("navigation", list_value(view.navigation, navigation_value))
      .set("next", optional_pager_link(view.next))
      .number("page_count", view.page_count)
      .number("page_number", view.page_number)
      .set("pages", list_value(view.pages, item))
      .number("per_page", view.per_page)
      .set("previous", optional_pager_link(view.prev))
      .finish();
}

} // namespace zarvo::templates
