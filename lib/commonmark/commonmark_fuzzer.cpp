// Feeds arbitrary text to the parser with every extension and with none, and
// checks what holds for every event list: starts and ends pair up, every
// range lies within the text and within its enclosing element's range, and
// the HTML writer accepts the list.
#include "lib/commonmark/html.h"
#include "lib/commonmark/parse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void check(std::string_view text, const commonmark::Options &options) {
  std::vector<commonmark::Event> events = commonmark::parse(text, options);
  std::vector<const commonmark::Event *> open;
  for (const commonmark::Event &e : events) {
    if (e.range.start > e.range.end || e.range.end > text.size())
      std::abort();
    if (!open.empty() &&
        (e.range.start < open.back()->range.start || e.range.end > open.back()->range.end))
      std::abort();
    if (e.kind == commonmark::Kind::start) {
      open.push_back(&e);
    } else if (e.kind == commonmark::Kind::end) {
      if (open.empty() || open.back()->tag != e.tag || open.back()->range != e.range)
        std::abort();
      open.pop_back();
    }
  }
  if (!open.empty())
    std::abort();
  std::string html;
  commonmark::write_html(html, events);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  check(text, commonmark::Options::all());
  check(text, commonmark::Options{});
  return 0;
}
