// The renderer sources and the declared contents of a page, and the
// Markdown preparation that its settings ask for.
#pragma once

#include "src/site/page/detail/inherited_settings.h"

#include <expected>

namespace zarvo::site::page::detail {

// Step 12: the renderer sources, and the times and paths of their files.
std::expected<void, errors::SiteError> load_page_renderer_sources(const PageLoad &load,
                                                                  RawPage &raw,
                                                                  PageDefinition &definition,
                                                                  files::FileTime &newest);

// Step 13: the declared contents in name order.
std::expected<void, errors::SiteError> load_declared_contents(const PageLoad &load,
                                                              const RawPage &raw,
                                                              PageDefinition &definition,
                                                              files::FileTime &newest);

// Steps 14 and 15: the headings of the table of contents and the
// margin-footnote plan of the contents that the settings name.
std::expected<void, errors::SiteError> prepare_markdown_contents(const PageLoad &load,
                                                                 const InheritedSettings &settings,
                                                                 PageDefinition &definition);

} // namespace zarvo::site::page::detail
