// Test support: a locale's records of one kind, numbered in the order given.
#pragma once

#include "src/output/output_path.h"
#include "src/site/index/page_positions.h"

#include <utility>
#include <vector>

namespace zarvo::site::testing {

template <class Record, class List = std::vector<Record>>
NumberedPages<Record, List> numbered_pages(std::vector<std::pair<files::PageId, Record>> entries) {
  NumberedPages<Record, List> pages;
  std::vector<files::PageId> ids;
  for (auto &[id, record] : entries) {
    ids.push_back(std::move(id));
    pages.pages.push_back(std::move(record));
  }
  pages.numbers = std::make_shared<const PagePositions>(ids);
  return pages;
}

// One output path text as a page's entry of an output index.
inline output::SharedOutputPath output_of(std::string text) {
  return std::make_shared<const output::OutputPath>(*output::validate_output_path(std::move(text)));
}

} // namespace zarvo::site::testing
