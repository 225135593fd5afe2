// The record keys of the resolved pages as engine maps. A record is made
// when a task asks for it, not kept: a page's record is wanted only by its
// own task and the few listings it appears in, and keeping every record for
// the whole render held a second model of the site in memory. Made from a
// shared catalogue, the records' long content texts view the catalogue's own
// texts rather than holding a second copy of every page's source.
#pragma once

#include "src/site/basics/resolved_page.h"
#include "src/template/runtime/values/view_map.h"

#include <memory>

namespace zarvo::templates {

class PageRecords {
public:
  // Records that copy their texts out of the pages.
  PageRecords() = default;
  // Records whose content texts view `catalog`, which they keep alive.
  explicit PageRecords(std::shared_ptr<const site::ResolvedPageCatalog> catalog)
      : text_owner_(std::move(catalog)) {}

  // A map holding the record keys of `page` and room for `extra` more keys.
  ViewMap record_map(const site::ResolvedPage &page, std::size_t extra) const;

private:
  std::shared_ptr<const void> text_owner_;
};

} // namespace zarvo::templates
