// The pagination and the sitemap membership of a page.
#include "src/site/page/pagination_sitemap.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/config/failure.h"
#include "src/config/names.h"
#include "src/output/output_path.h"

namespace zarvo::site {
namespace {

using Failure = std::unexpected<errors::SiteError>;

// A literal URL-path component that works as a file name everywhere.
bool is_literal_segment(const std::string &segment) {
  // An escape such as `%20` is refused outright, so the same characters serve as URL text and as a
  // file name with no decoding between them. The last two tests must both hold, since a component
  // can be fine in a URL and still not be portable as a file name.
  return !segment.empty() && segment != "." && segment != ".." &&
         segment.find('%') == std::string::npos && config::is_url_path_text(segment) &&
         output::is_portable_path_component(segment);
}

std::expected<void, errors::SiteError> check_collection(const config::Spanned<std::string> &name,
                                                        bool has_template,
                                                        const config::CollectionMap &collections,
                                                        const PageReading &page) {
  // This runs before the lookup so that the next message, which splices the name into
  // `[collections.NAME]`, suggests a table header only for a simple identifier.
  if (!config::is_simple_identifier(name.value)) {
    return Failure(invalid_setting(page.text, name.span,
                                   "collection name " + quoted_form::text(name.value) +
                                       " must be a simple template identifier"));
  }
  if (!collections.contains(name.value)) {
    return Failure(invalid_setting(page.text, name.span,
                                   "pagination collection " + quoted_form::text(name.value) +
                                       " is not configured; add a [collections." + name.value +
                                       "] table to zarvo.toml"));
  }
  // The missing template has no place of its own in the page text, so the failure points at the
  // collection name.
  if (!has_template) {
    return Failure(invalid_setting(page.text, name.span,
                                   "pagination requires this page to have a template; add "
                                   "`template = \"\u2026\"` or remove [pagination]"));
  }
  return {};
}

} // namespace

// Two layers come back: an error for a bad table, and a success holding `nullopt` for a page
// without pagination. The first broken rule ends the reading, so a page with several mistakes
// reports one at a time.
std::expected<std::optional<PagePagination>, errors::SiteError>
read_page_pagination(const std::optional<RawPagination> &raw, bool has_template,
                     const config::CollectionMap &collections, const PageReading &page) {
  if (!raw) {
    return std::nullopt;
  }
  if (auto checked = check_collection(raw->collection, has_template, collections, page); !checked) {
    return Failure(std::move(checked.error()));
  }
  // Zero is the one value refused; no upper limit applies here.
  if (raw->per_page.value == 0) {
    return Failure(invalid_setting(page.text, raw->per_page.span,
                                   "pagination.per_page must be a positive integer"));
  }
  // The check does not ask whether the page wrote the segment, so a value filled in for it must
  // pass too.
  if (!is_literal_segment(raw->segment.value)) {
    return Failure(invalid_setting(
        page.text, raw->segment.span,
        "pagination.segment must use a literal portable URL-path component: ASCII letters or "
        "digits, or -._~!$&'()*+,;=@; it cannot be '.', '..', end in '.', or contain percent "
        "escapes"));
  }
  const config::Spanned<std::uint64_t> &window = raw->navigation.window;
  if (window.value < 1 || window.value > 3) {
    return Failure(invalid_setting(page.text, window.span,
                                   "pagination.navigation.window must be an integer from 1 "
                                   "through 3"));
  }
  const diagnostics::Span collection_span = config::to_span(raw->collection.span);
  const diagnostics::Span segment_span = config::to_span(raw->segment.span);
  // The fields are filled by position, so this order must follow the struct: swapping the two
  // numbers or the two spans would still compile. The last field tells a written segment by its
  // span: 40 to 46 is kept, while an empty one such as 0 to 0 gives way to the collection's.
  return PagePagination{raw->collection.value,
                        collection_span,
                        raw->segment.value,
                        segment_span,
                        raw->per_page.value,
                        window.value,
                        raw->segment.span.end > raw->segment.span.start ? segment_span
                                                                        : collection_span};
}

std::expected<bool, errors::SiteError>
read_page_sitemap(const std::optional<config::Spanned<bool>> &raw, bool has_template,
                  bool sitemap_configured, const DescriptorChain &chain, const PageReading &page) {
  const DirectoryRecord *excluding = nearest_setting(chain, &DirectoryRecord::sitemap_exclusion);
  // Without a setting of its own the page follows its directories alone. Neither the template nor
  // [sitemap] is consulted, so true can come back for a page that has no template.
  if (!raw) {
    return excluding == nullptr;
  }
  // These two checks come before the value is read, so even `sitemap = false` fails where it could
  // have no effect.
  if (!sitemap_configured) {
    return Failure(invalid_setting(page.text, raw->span,
                                   "field `sitemap` on a page requires [sitemap] in zarvo.toml"));
  }
  if (!has_template) {
    return Failure(invalid_setting(page.text, raw->span,
                                   "field `sitemap` requires this page to have a template"));
  }
  if (!raw->value) {
    return false;
  }
  // The value is true from here on, which fails either way; an excluding descriptor only selects
  // the error that shows both places. The dereference relies on the record found having its
  // `sitemap_exclusion` set.
  if (excluding != nullptr) {
    return Failure(
        errors::SitemapDirectoryOverride{page.source,
                                         config::to_span(raw->span),
                                         {{excluding->source, *excluding->sitemap_exclusion}}});
  }
  return Failure(invalid_setting(
      page.text, raw->span, "field `sitemap` accepts only false; omit it to include this page"));
}

} // namespace zarvo::site
