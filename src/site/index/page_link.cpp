/*
 * Builds a navigation link by joining two lookups on the same page spelling: the resolved record
 * gives title and draft state, the planned output path gives the URLs. The first missing piece
 * ends the work with no link.
 */
#include "src/site/index/page_link.h"

namespace zarvo::site {

const output::OutputPath *rendered_output(const PageOutputs &outputs, std::string_view spelling) {
  const output::SharedOutputPath *found = outputs.find(spelling);
  // Null has two sources here: no such page in the numbering, or a numbered page whose stored path
  // is null.
  return found ? found->get() : nullptr;
}

std::optional<PageLinkView> member_page_link(const bcp47::Locale &locale, const files::PageId &id,
                                             const ResolvedPageLookup &pages,
                                             const PageOutputs &outputs,
                                             const asset::UrlInputs &urls) {
  const std::optional<LinkedPage> page = pages.lookup_page(locale, id.spelling());
  if (!page) {
    return std::nullopt;
  }
  const output::OutputPath *output = rendered_output(outputs, id.spelling());
  if (!output || !page->title) {
    return std::nullopt;
  }
  asset::UrlForms forms = url_forms(urls, output->portable_text());
  return PageLinkView{id,
                      *page->title,
                      page->draft,
                      std::move(forms.url),
                      std::move(forms.relative_url),
                      std::move(forms.absolute_url)};
}

} // namespace zarvo::site
