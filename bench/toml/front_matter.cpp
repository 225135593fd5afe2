/*
 * Builds TOML text for benchmarks, either as one page's front matter or as a single document
 * holding many pages in a [[pages]] array. Both forms come from append_page, which differs only in
 * the prefix it puts before table names. All values derive from the page index, so the same index
 * gives the same text on every run.
 */
#include "bench/toml/front_matter.h"

namespace toml_bench {
namespace {

const char *const words[] = {"static", "site",   "generator", "templates", "markdown",
                             "layout", "render", "page",      "content",   "feed"};

// As 7 shares no factor with 10, ten consecutive indices with one salt give all ten words. word(1,
// 2) is (7 + 6) % 10 = 3, "templates".
std::string word(int index, int salt) {
  return words[(index * 7 + salt * 3) % 10];
}

// The keys and tables of one page; `prefix` is "" for a document of its own
// or "pages." inside a [[pages]] array.
void append_page(std::string &out, int i, const std::string &prefix) {
  const std::string n = std::to_string(i);
  out += "title = \"Page " + n + ": on " + word(i, 1) + " and " + word(i, 2) + "\"\n";
  out += "description = \"A page about " + word(i, 3) + ", with \\\"quotes\\\" and \\u00e9.\"\n";
  out += "template = 'layouts/page.html'\n";
  // Months below 10 need a leading zero: index 8 gives 2024-09-18 and index 9 gives 2024-10-19.
  out += "published = 2024-" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) +
         "-1" + std::to_string(i % 10) + "T09:30:00\n";
  out += "updated = 2025-01-0" + std::to_string(i % 9 + 1) + "\n";
  out += "draft = " + std::string(i % 5 == 0 ? "true" : "false") + "\n";
  out += "weight = " + n + "\n";
  out += "authors = [\"Ada Lovelace\", \"Alan Turing\"]\n";
  out += "collections = [\"blog\", \"" + word(i, 4) + "\"]\n";
  out += "\n[" + prefix + "taxonomies]\n";
  out += "tags = [\"" + word(i, 5) + "\", \"" + word(i, 6) + "\", \"toml\"]\n";
  out += "categories = [\"notes\"]\n";
  out += "\n[" + prefix + "extra]\n";
  out += "reading_time = " + std::to_string(i % 17 + 1) + "\n";
  out += "rating = " + std::to_string(i % 5) + ".5\n";
  out += "hero = { image = \"img/hero-" + n +
         ".png\", alt = 'Hero image', width = 1_200, "
         "height = 630 }\n";
  out += "summary = \"\"\"\nA longer summary of page " + n +
         " that runs over\n"
         "two lines of text.\"\"\"\n";
  out += "\n[" + prefix + "pagination]\n";
  out += "collection = \"blog\"\nper_page = 10 # items on each page\n";
}

} // namespace

std::string page_document(int index) {
  std::string out;
  append_page(out, index, "");
  return out;
}

std::string pages_document(int pages) {
  std::string out;
  for (int i = 0; i < pages; ++i) {
    out += "[[pages]]\n";
    append_page(out, i, "pages.");
    out += '\n';
  }
  return out;
}

} // namespace toml_bench
