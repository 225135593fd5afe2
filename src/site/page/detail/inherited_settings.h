// The template, the table of contents and the margin footnotes of a page,
// its own or inherited from its folders.
#pragma once

#include "src/site/page/detail/page_load.h"

#include <expected>
#include <optional>
#include <string>

namespace zarvo::site::page::detail {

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

} // namespace zarvo::site::page::detail
