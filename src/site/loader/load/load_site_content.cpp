#include "src/site/loader/load/load_site_content.h"

#include "src/site/discovery/content_root.h"
#include "src/site/loader/locale_content.h"
#include "src/site/loader/messages/markdown_messages.h"
#include "src/site/loader/pages/locale_pages.h"

#include <algorithm>
#include <iterator>

namespace zarvo::site {
namespace {

// Page tasks go by locale, then by page ID; the order is total.
bool task_order(const PageRenderTask &a, const PageRenderTask &b) {
  if (a.locale != b.locale) {
    return a.locale < b.locale;
  }
  return a.page_id.spelling() < b.page_id.spelling();
}

// A loaded locale's pages, drafts, sibling lists and walk into the
// catalogue.
void file_locale(LocaleContent locale, LocalePages pages, PageCatalog &catalog) {
  const bcp47::Locale &key = locale.folder.locale;
  catalog.sibling_lists.emplace(key, build_sibling_lists(pages.pages));
  catalog.pages.emplace(key, std::move(pages.pages));
  catalog.excluded_drafts.emplace(key, std::move(pages.excluded_drafts));
  catalog.locale_listings.emplace(key, std::move(locale.entries));
  catalog.claimed_files.merge(pages.claimed_files);
  // The first locale's tasks are taken whole: appending them would hold two
  // copies of every task for a moment, at the build's peak of memory.
  if (catalog.page_tasks.empty()) {
    catalog.page_tasks = std::move(pages.tasks);
    return;
  }
  // A range insert grows the list geometrically; reserving the exact new
  // size for every locale would move all the earlier locales' tasks again
  // each time, the square of the number of locales.
  catalog.page_tasks.insert(catalog.page_tasks.end(), std::make_move_iterator(pages.tasks.begin()),
                            std::make_move_iterator(pages.tasks.end()));
}

} // namespace

std::expected<PageCatalog, errors::SiteError> load_site_content(const ContentLoadInputs &inputs) {
  std::vector<LocaleFolder> locales = locale_folders(inputs.content_root, inputs.i18n);
  if (auto checked = check_content_root_entries(inputs.content_root, locales); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  auto assets = load_content_assets(inputs.content_root);
  if (!assets) {
    return std::unexpected(std::move(assets.error()));
  }
  PageCatalog catalog;
  catalog.assets_path = std::move(assets->path);
  catalog.assets_listing = std::move(assets->entries);
  bool draft_uses_margin_footnotes = false;
  for (LocaleFolder &folder : locales) {
    auto locale = load_locale_content(inputs, std::move(folder));
    if (!locale) {
      return std::unexpected(std::move(locale.error()));
    }
    auto pages = load_locale_pages(inputs, *locale);
    if (!pages) {
      return std::unexpected(std::move(pages.error()));
    }
    draft_uses_margin_footnotes = draft_uses_margin_footnotes || pages->draft_uses_margin_footnotes;
    file_locale(std::move(*locale), std::move(*pages), catalog);
  }
  if (auto checked = check_markdown_messages({inputs.markdown, inputs.i18n, inputs.messages,
                                              catalog.pages, draft_uses_margin_footnotes});
      !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  std::ranges::stable_sort(catalog.page_tasks, task_order);
  return catalog;
}

} // namespace zarvo::site
