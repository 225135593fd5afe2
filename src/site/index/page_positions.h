// The place of each page ID in a list, found by the ID's spelling. A
// locale's pages are numbered by it once, when they are loaded: a page's
// number is its place in the locale's list of pages (page ID order), and
// every record that later steps make of a page sits at the same place in a
// list of its own. Sibling lists and collections find a member's place in
// their order with it too.
#pragma once

#include "src/files/logical_path.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zarvo::site {

// A page's place in its locale's list of pages.
using PageNumber = std::size_t;

class PagePositions {
public:
  PagePositions() = default;
  // ids[i] at place i; a repeated ID keeps its first place.
  explicit PagePositions(std::span<const files::PageId> ids);

  // The place of the ID spelled `spelling`, or none.
  std::optional<std::size_t> find(std::string_view spelling) const;
  std::optional<std::size_t> find(const files::PageId &id) const;

  std::size_t size() const { return places_.size(); }

private:
  // Hashes a stored ID by the hash its record keeps, and a spelling alike.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(const files::PageId &id) const { return id.spelling_hash(); }
    std::size_t operator()(std::string_view spelling) const {
      return files::hash_spelling(spelling);
    }
  };
  struct Equal {
    using is_transparent = void;
    bool operator()(const files::PageId &a, const files::PageId &b) const { return a == b; }
    bool operator()(const files::PageId &a, std::string_view b) const { return a.spelling() == b; }
    bool operator()(std::string_view a, const files::PageId &b) const { return a == b.spelling(); }
  };

  std::unordered_map<files::PageId, std::size_t, Hash, Equal> places_;
};

// One locale's records of one kind, one per page, in page number order,
// with the locale's numbering shared by every such list. The large page
// records that one step hands to the next sit in a deque (see PageMap).
template <class Record, class List = std::vector<Record>> struct NumberedPages {
  List pages;
  std::shared_ptr<const PagePositions> numbers;

  // The record of the page spelled `spelling`, or null.
  const Record *find(std::string_view spelling) const {
    const std::optional<PageNumber> number = numbers ? numbers->find(spelling) : std::nullopt;
    return number ? &pages[*number] : nullptr;
  }
  const Record *find(const files::PageId &id) const {
    const std::optional<PageNumber> number = numbers ? numbers->find(id) : std::nullopt;
    return number ? &pages[*number] : nullptr;
  }
};

} // namespace zarvo::site
