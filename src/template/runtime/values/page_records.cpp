#include "src/template/runtime/values/page_records.h"

#include "src/template/runtime/values/page_record.h"

namespace zarvo::templates {

PageRecords::PageRecords(const site::ResolvedPageCatalog &catalog)
    : PageRecords(catalog, nullptr) {}

PageRecords::PageRecords(std::shared_ptr<const site::ResolvedPageCatalog> catalog)
    : PageRecords(*catalog, catalog) {}

PageRecords::PageRecords(const site::ResolvedPageCatalog &catalog,
                         const std::shared_ptr<const void> &owner) {
  for (const auto &[locale, pages] : catalog) {
    auto &records = records_[locale];
    for (const auto &[id, page] : pages) {
      ViewMap map(page_context_field_count(page));
      write_page_context_fields(map, page, owner);
      records.emplace(id.spelling(), map.finish());
    }
  }
}

ViewMap PageRecords::record_map(const config::Locale &locale, const site::ResolvedPage &page,
                                std::size_t extra) const {
  if (const auto pages = records_.find(locale); pages != records_.end()) {
    if (const auto found = pages->second.find(page.id.spelling()); found != pages->second.end()) {
      return ViewMap(found->second.as_map(), extra);
    }
  }
  ViewMap map(page_context_field_count(page) + extra);
  write_page_context_fields(map, page);
  return map;
}

} // namespace zarvo::templates
