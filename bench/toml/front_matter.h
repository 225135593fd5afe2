// Generated TOML that looks like the page files and front matter of a large
// site: strings, dates, arrays, sub-tables, inline tables, multi-line text.
#pragma once

#include <string>
#include <vector>

namespace toml_bench {

// One page definition as its own document.
std::string page_document(int index);

// `pages` page definitions in one document, each as a [[pages]] table.
std::string pages_document(int pages);

} // namespace toml_bench
