// The checks of single page fields: the output suffix, taxonomy terms,
// collection and Series memberships, authors, pagination, weight and
// sitemap membership. Each takes the raw field with its span and what it
// needs of the configuration and the inherited directory policy, and gives
// the validated value or the page's failure; the loader calls them in that
// order and stops at the first failure.
#pragma once

#include "src/site/metadata/definition_text.h"
#include "src/site/policy/directory_record.h"

#include <optional>
#include <vector>

namespace zarvo::site {

// The directory descriptors that govern a page, outermost first.
using DescriptorChain = std::vector<const DirectoryRecord *>;

// The page file being checked: its name and text for messages, and the
// source that its records share.
struct PageReading {
  DefinitionText text;
  const diagnostics::SharedSource &source;
};

// The nearest descriptor of `chain` (from the page's own folder outwards)
// that sets `member`, or null.
template <class Member>
const DirectoryRecord *nearest_setting(const DescriptorChain &chain,
                                       std::optional<Member> DirectoryRecord::*member) {
  for (auto record = chain.rbegin(); record != chain.rend(); ++record) {
    if ((*record)->*member) {
      return *record;
    }
  }
  return nullptr;
}

} // namespace zarvo::site
