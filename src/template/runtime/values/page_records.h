// The record keys of every resolved page as an engine map, converted once
// per build: page views of every task share them (values are immutable and
// shared by reference), so no task copies a page's texts again.
#pragma once

#include "src/site/model/resolved_page.h"
#include "src/template/runtime/values/view_map.h"

#include <map>
#include <string>
#include <string_view>

namespace zarvo::templates {

class PageRecords {
public:
  PageRecords() = default;
  explicit PageRecords(const site::ResolvedPageCatalog &catalog);

  // A map holding the record keys of `page` of `locale` and room for
  // `extra` more keys.
  ViewMap record_map(const config::Locale &locale, const site::ResolvedPage &page,
                     std::size_t extra) const;

private:
  std::map<config::Locale, std::map<std::string, vexa::Value, std::less<>>> records_;
};

} // namespace zarvo::templates
