// The link record that previous and next navigation shows for a neighbour
// page, built from the resolved site only when the page renders and has a
// title.
#pragma once

#include "src/asset/site_urls.h"
#include "src/config/locale_id.h"
#include "src/output/output_path.h"
#include "src/site/index/sibling_list.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::site {

struct PageLinkView {
  files::PageId id;
  std::string title;
  bool draft = false;
  std::string url;                         // the URL forms of the output path
  std::string relative_url;                // relative to the page being rendered
  std::optional<std::string> absolute_url; // with a configured origin
};

// What a link needs of a resolved page record; the site model's resolved
// page catalogue answers it.
struct LinkedPage {
  std::optional<std::string> title;
  bool draft = false;
};

class ResolvedPageLookup {
public:
  virtual ~ResolvedPageLookup() = default;
  // The record of the page spelled `spelling` in `locale`, if there is one.
  virtual std::optional<LinkedPage> lookup_page(const bcp47::Locale &locale,
                                                std::string_view spelling) const = 0;
};

// One locale's pages with the output path of each that renders, by page
// number.
using PageOutputs = NumberedPages<output::SharedOutputPath>;

// The output path of the rendered page spelled `spelling`; null for a page
// that is not there or does not render.
const output::OutputPath *rendered_output(const PageOutputs &outputs, std::string_view spelling);

// The link of page `id` of `locale`, or nothing when it has no resolved
// record, no planned output path or no title.
std::optional<PageLinkView> member_page_link(const bcp47::Locale &locale, const files::PageId &id,
                                             const ResolvedPageLookup &pages,
                                             const PageOutputs &outputs,
                                             const asset::UrlInputs &urls);

} // namespace zarvo::site
