#include "src/site/index/page_link.h"

namespace zarvo::site {

std::string absolute_url(std::string_view origin, const output::OutputPath &path) {
  if (origin.ends_with('/')) {
    origin.remove_suffix(1);
  }
  return std::string(origin) + "/" + path.portable_text();
}

std::optional<PageLinkView> member_page_link(const config::Locale &locale, const PageId &id,
                                             const ResolvedPageLookup &pages,
                                             const PlannedOutputPaths &planned,
                                             const LinkPrefixes &prefixes) {
  const std::optional<LinkedPage> page = pages.lookup_page(locale, id.spelling());
  if (!page) {
    return std::nullopt;
  }
  const auto output = planned.find(id);
  if (output == planned.end() || !page->title) {
    return std::nullopt;
  }
  const std::string text = output->second.portable_text();
  PageLinkView link{id,
                    *page->title,
                    page->draft,
                    std::string(prefixes.base) + text,
                    std::string(prefixes.relative) + text,
                    std::nullopt};
  if (prefixes.origin) {
    link.absolute_url = absolute_url(*prefixes.origin, output->second);
  }
  return link;
}

} // namespace zarvo::site
