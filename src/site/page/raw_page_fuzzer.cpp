// Feeds arbitrary text to the page definition reader: parsing, the raw
// record with every sub-record, the suffix and weight rules and the key
// search must all answer without crashing, and every span they give must lie
// inside the text.
#include "src/site/page/page_document.h"
#include "src/site/page/raw_page.h"
#include "src/site/page/suffix_weight.h"

#include "lib/toml/parse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check_inside(std::string_view text, std::size_t offset, std::size_t length) {
  if (offset > text.size() || length > text.size() - offset) {
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace zarvo::site;
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  auto document = toml::parse(text);
  if (!document) {
    return 0;
  }
  auto page = read_raw_page(document->root().as_value());
  if (!page) {
    const toml::Span span = page.error().span.value_or(toml::Span{});
    check_inside(text, span.start, span.length());
    return 0;
  }
  (void)check_page_suffix(page->suffix.value);
  (void)read_page_weight(page->weight, PageId(*parse_logical_path("blog/index")));
  for (const auto &entry : page->content) {
    const auto span = find_key_span(text, entry.name.value, {0, 0});
    check_inside(text, span.offset, span.length);
  }
  return 0;
}
