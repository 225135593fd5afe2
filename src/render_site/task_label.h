// The label that names a rendered task in its template errors:
//   page blog/post (en) to blog/post/index.html
//   pagination page 3 of listing blog/index (en) to blog/page/3/index.html
//   taxonomy tags (en) to tags/index.html
//   Series (en) to series/index.html
#pragma once

#include "src/config/locale_id.h"
#include "src/files/logical_path.h"
#include "src/output/output_path.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zarvo::render_site {

// `page_number` is the pagination page of a listing's task, none otherwise.
std::string page_task_label(const files::PageId &page, const bcp47::Locale &locale,
                            const output::OutputPath &path,
                            std::optional<std::uint64_t> page_number);

std::string taxonomy_task_label(std::string_view taxonomy, const bcp47::Locale &locale,
                                const output::OutputPath &path);

std::string series_task_label(const bcp47::Locale &locale, const output::OutputPath &path);

} // namespace zarvo::render_site
