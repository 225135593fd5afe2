/*
 * Fills a page's record keys into a map with room for the caller's own, passing on the text owner.
 */
#include "src/template/runtime/values/page_records.h"

#include "src/template/runtime/values/page_record.h"

namespace zarvo::templates {

ViewMap PageRecords::record_map(const site::ResolvedPage &page, std::size_t extra) const {
  ViewMap map(page_context_field_count(page) + extra);
  write_page_context_fields(map, page, text_owner_);
  return map;
}

} // namespace zarvo::templates
