// The record keys of every resolved page as an engine map, converted once
// per build: page views of every task share them (values are immutable and
// shared by reference), so no task copies a page's texts again. Made from a
// shared catalogue, the records' long content texts view the catalogue's own
// texts rather than holding a second copy of every page's source.
#pragma once

#include "src/site/model/resolved_page.h"
#include "src/template/runtime/values/view_map.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace zarvo::templates {

class PageRecords {
public:
  PageRecords() = default;
  // Records that copy their texts out of `catalog`.
  explicit PageRecords(const site::ResolvedPageCatalog &catalog);
  // Records whose content texts view `catalog`, which they keep alive.
  explicit PageRecords(std::shared_ptr<const site::ResolvedPageCatalog> catalog);

  // A map holding the record keys of `page` of `locale` and room for
  // `extra` more keys.
  ViewMap record_map(const config::Locale &locale, const site::ResolvedPage &page,
                     std::size_t extra) const;

private:
  PageRecords(const site::ResolvedPageCatalog &catalog, const std::shared_ptr<const void> &owner);

  std::map<config::Locale, std::map<std::string, vexa::Value, std::less<>>> records_;
};

} // namespace zarvo::templates
