// The collections of the site model: for every configured collection and
// locale the rendered pages that list it, sorted by the collection's
// configured order.
#pragma once

#include "src/config/locale_id.h"
#include "src/site/index/sibling_list.h"

#include <map>
#include <string>
#include <vector>

namespace zarvo::site {

struct ResolvedCollection {
  std::string name;
  std::vector<PageId> members; // in the collection's order
};

// One locale's collections by name; every configured collection is there.
using LocaleCollections = std::map<std::string, ResolvedCollection>;
using ResolvedCollections = std::map<config::Locale, LocaleCollections>;

// A collection as template functions read it: its members in order, with
// each member's 0-based position.
struct CollectionIndexEntry {
  std::string name;
  SiblingList members;
};

using CollectionIndex = std::map<config::Locale, std::map<std::string, CollectionIndexEntry>>;

} // namespace zarvo::site
