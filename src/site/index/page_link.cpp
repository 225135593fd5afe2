#include "src/site/index/page_link.h"

namespace zarvo::site {

std::optional<PageLinkView> member_page_link(const config::Locale &locale, const PageId &id,
                                             const ResolvedPageLookup &pages,
                                             const PlannedOutputPaths &planned,
                                             const UrlInputs &urls) {
  const std::optional<LinkedPage> page = pages.lookup_page(locale, id.spelling());
  if (!page) {
    return std::nullopt;
  }
  const auto output = planned.find(id);
  if (output == planned.end() || !page->title) {
    return std::nullopt;
  }
  UrlForms forms = url_forms(urls, output->second.portable_text());
  return PageLinkView{id,
                      *page->title,
                      page->draft,
                      std::move(forms.url),
                      std::move(forms.relative_url),
                      std::move(forms.absolute_url)};
}

} // namespace zarvo::site
