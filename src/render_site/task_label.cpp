/*
 * Words the labels of rendered tasks. Each function writes what is particular to its kind of task
 * and leaves the end to one shared helper, so locale and path read alike in all of them.
 */
#include "src/render_site/task_label.h"

namespace zarvo::render_site {
namespace {

// " (<locale>) to <path>", the end of every label.
std::string locale_and_path(const bcp47::Locale &locale, const output::OutputPath &path) {
  return " (" + bcp47::to_string(locale) + ") to " + path.text();
}

} // namespace

std::string page_task_label(const files::PageId &page, const bcp47::Locale &locale,
                            const output::OutputPath &path,
                            std::optional<std::uint64_t> page_number) {
  // Tests that a number is present, not its value: 0 would still give a pagination label.
  if (page_number) {
    return "pagination page " + std::to_string(*page_number) + " of listing " + page.spelling() +
           locale_and_path(locale, path);
  }
  return "page " + page.spelling() + locale_and_path(locale, path);
}

std::string taxonomy_task_label(std::string_view taxonomy, const bcp47::Locale &locale,
                                const output::OutputPath &path) {
  return "taxonomy " + std::string(taxonomy) + locale_and_path(locale, path);
}

std::string series_task_label(const bcp47::Locale &locale, const output::OutputPath &path) {
  return "Series" + locale_and_path(locale, path);
}

} // namespace zarvo::render_site
