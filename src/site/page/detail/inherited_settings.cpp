// Steps 6 to 9 of loading a page: the settings that a page writes or
// inherits from the nearest directory descriptor that sets them.
#include "src/site/page/detail/inherited_settings.h"

#include "src/config/failure.h"
#include "src/errors/page_diagnostics.h"
#include "src/site/policy/template_setting.h"

#include <algorithm>

namespace zarvo::site::page::detail {
namespace {

using Failure = std::unexpected<errors::SiteError>;

// Finds the template that applies to the page: its own setting if it writes one, else that of the
// nearest descriptor. An empty result is no failure and means that the page has no template.
std::expected<std::optional<TemplateSelection>, errors::SiteError>
read_template(const PageLoad &load, const RawPage &raw) {
  if (raw.template_value) {
    auto setting = read_template_setting(*raw.template_value, load.page.text);
    if (!setting) {
      return Failure(std::move(setting.error()));
    }
    if (const auto *choice = std::get_if<TemplateChoice>(&*setting)) {
      return TemplateSelection{choice->name, {load.page.source, choice->span}};
    }
    // The page's own setting names no template. Returning here, before the descriptors are
    // searched, is what lets a page switch off an inherited template.
    return std::nullopt;
  }
  const DirectoryRecord *record = nearest_setting(load.chain, &DirectoryRecord::template_setting);
  if (record == nullptr) {
    return std::nullopt;
  }
  if (const auto *choice = std::get_if<TemplateChoice>(&*record->template_setting)) {
    return TemplateSelection{choice->name, {record->source, choice->span}};
  }
  // The nearest descriptor with a setting decides even when it names no template, so one further
  // up does not take over.
  return std::nullopt;
}

// A table-of-contents or margin-footnote setting: the page's own (`false`
// must switch off an inherited table), else the nearest descriptor's.
template <class Table, class Setting, class Reader>
std::expected<std::optional<Effective<Table>>, errors::SiteError>
read_effective(const PageLoad &load, const std::optional<toml::Value> &own, Reader read,
               std::string_view table_name, std::optional<Setting> DirectoryRecord::*member,
               std::string_view false_message) {
  // Looked up even when the page has a value of its own, because `false` is accepted only if there
  // is a table to switch off.
  const DirectoryRecord *record = nearest_setting(load.chain, member);
  // Null in two cases: no descriptor has the setting, or the nearest one that has it holds no
  // table.
  const Table *inherited = record ? std::get_if<Table>(&*(record->*member)) : nullptr;
  if (!own) {
    if (inherited == nullptr) {
      return std::nullopt;
    }
    // The origin is the descriptor's text, so a later complaint points there and not into the
    // page's own file.
    return Effective<Table>{*inherited, {record->source, inherited->span}};
  }
  auto setting = read(*own, load.page.text, table_name);
  if (!setting) {
    return Failure(std::move(setting.error()));
  }
  if (const auto *table = std::get_if<Table>(&*setting)) {
    return Effective<Table>{*table, {load.page.source, table->span}};
  }
  // The page's own value is `false` here. Without an inherited table it would have no effect,
  // which is reported as an error at that value.
  if (inherited == nullptr) {
    return Failure(invalid_setting(load.page.text, own->span(), std::string(false_message)));
  }
  return std::nullopt;
}

bool has_footnotes_extension(const config::MarkdownConfig &markdown) {
  return std::ranges::find(markdown.extensions, config::MarkdownExtension::footnotes) !=
         markdown.extensions.end();
}

// Step 9: a table of contents and margin footnotes need a template, margin
// footnotes also the footnotes extension.
std::expected<void, errors::SiteError>
check_needs(const PageLoad &load, const InheritedSettings &settings, const files::PageId &id) {
  // The effective values are compared, not the written ones: a page that switches off its template
  // but still inherits a table of contents fails here, with the message pointing into the
  // descriptor.
  const bool renders = settings.template_selection.has_value();
  if (settings.toc && !renders) {
    return Failure(invalid_at(settings.toc->origin,
                              "a table of contents for page " + debug_form(id) +
                                  " requires that page to have a template; configure one or "
                                  "suppress the inherited default with toc = false"));
  }
  if (settings.footnotes && !renders) {
    return Failure(invalid_at(settings.footnotes->origin,
                              "margin footnotes for page " + debug_form(id) +
                                  " require that page to have a template; configure one or "
                                  "suppress the inherited setting with footnotes = false"));
  }
  // A page without a template has already failed above, so that problem is reported before a
  // missing extension.
  if (settings.footnotes && !has_footnotes_extension(load.context.markdown)) {
    return Failure(invalid_at(settings.footnotes->origin,
                              "margin footnotes require markdown.extensions to include "
                              "\"footnotes\""));
  }
  return {};
}

} // namespace

// Uses the source stored in the origin, which must be set, so one function serves settings from
// the page and from a descriptor alike.
errors::SiteError invalid_at(const SettingOrigin &origin, std::string message) {
  return errors::build_page_diagnostic_from_string(std::filesystem::path(origin.source->name),
                                                   origin.source->text, origin.span,
                                                   std::move(message));
}

// Reads the template, the table of contents and the footnotes in this order and stops at the first
// failure, so the order decides which of several errors is reported. The needs are checked last,
// once all three effective values are known.
std::expected<InheritedSettings, errors::SiteError>
read_inherited_settings(const PageLoad &load, const RawPage &raw, const files::PageId &id) {
  InheritedSettings settings;
  auto selection = read_template(load, raw);
  if (!selection) {
    return Failure(std::move(selection.error()));
  }
  settings.template_selection = std::move(*selection);
  // The member pointer picks the field to search in the directory records, and the last text is
  // the error for a `false` with nothing to switch off.
  auto toc = read_effective<TocTable>(
      load, raw.toc, read_toc_policy, "toc", &DirectoryRecord::toc,
      "toc = false requires an otherwise effective inherited table of contents");
  if (!toc) {
    return Failure(std::move(toc.error()));
  }
  settings.toc = std::move(*toc);
  auto footnotes = read_effective<FootnotesTable>(
      load, raw.footnotes, read_footnotes_policy, "footnotes", &DirectoryRecord::footnotes,
      "footnotes = false requires an otherwise effective inherited margin-footnote setting");
  if (!footnotes) {
    return Failure(std::move(footnotes.error()));
  }
  settings.footnotes = std::move(*footnotes);
  if (auto checked = check_needs(load, settings, id); !checked) {
    return Failure(std::move(checked.error()));
  }
  return settings;
}

} // namespace zarvo::site::page::detail
