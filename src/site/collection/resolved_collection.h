// The collections of the site model: for every configured collection and
// locale the rendered pages that list it, sorted by the collection's
// configured order, with each member's place for the template functions
// that step through a collection.
#pragma once

#include "src/config/locale_id.h"
#include "src/site/index/sibling_list.h"

#include <map>
#include <string>
#include <vector>

namespace zarvo::site {

struct ResolvedCollection {
  std::string name;
  std::vector<files::PageId> members{}; // in the collection's order
  PagePositions positions{};            // each member's place in `members`
};

// The collection `name` of `members`, already in their final order.
ResolvedCollection make_resolved_collection(std::string name, std::vector<files::PageId> members);

// One locale's collections by name; every configured collection is there.
using LocaleCollections = std::map<std::string, ResolvedCollection>;
using ResolvedCollections = std::map<bcp47::Locale, LocaleCollections>;

} // namespace zarvo::site
