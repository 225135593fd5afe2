// The steps of the page loader, grouped by what they settle. Each takes the
// page being loaded and gives its part of the definition or the failure.
#pragma once

#include "src/site/page/load_page.h"
#include "src/site/policy/content_settings.h"

#include <expected>
#include <optional>

namespace zarvo::site::page::detail {

// The page while it is loaded.
struct PageLoad {
  const PageLoadContext &context;
  const PageDocument &document;
  PageReading page;
  DescriptorChain chain; // the descriptors of the page's folder, outermost first
};

// A table-of-contents or margin-footnote setting in effect, with the file
// that supplies it.
template <class Table> struct Effective {
  Table table;
  SettingOrigin origin;
};

struct InheritedSettings {
  std::optional<TemplateSelection> template_selection;
  std::optional<Effective<TocTable>> toc;
  std::optional<Effective<FootnotesTable>> footnotes;
};

// InvalidPage in the file that `origin` points into, at its span.
errors::SiteError invalid_at(const SettingOrigin &origin, std::string message);

// Steps 6 to 9: the template, the table of contents and the margin
// footnotes, own or inherited, and what each needs.
std::expected<InheritedSettings, errors::SiteError>
read_inherited_settings(const PageLoad &load, const RawPage &raw, const files::PageId &id);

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

// Step 20: the output path of a page that renders, or InvalidPageOutput.
std::expected<output::OutputPath, errors::SiteError>
derive_page_output_path(const PageLoad &load, const std::filesystem::path &relative,
                        const std::string &suffix);

// Step 21: the page's folder as templates see it.
void fill_directory(const PageLoad &load, const std::filesystem::path &relative,
                    PageDefinition &definition);

} // namespace zarvo::site::page::detail
