// Small records that every step of the site model shares: source times and
// their maps, the locales' output prefixes, template references and the
// building of output paths from parts that earlier steps validated.
#pragma once

#include "src/config/i18n_config.h"
#include "src/diagnostics/diagnostic.h"
#include "src/files/file_time.h"
#include "src/files/logical_path.h"
#include "src/output/output_path.h"
#include "src/site/index/page_positions.h"
#include "src/site/index/sibling_list.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zarvo::site {

// The newest modification time of the inputs that a render task's output
// depends on; --quick skips a task whose output is strictly newer.
using SourceTime = files::FileTime;

// Raises `time` to `other` when `other` is present and later.
inline void raise_time(SourceTime &time, const std::optional<SourceTime> &other) {
  if (other && time < *other) {
    time = *other;
  }
}

// The later of two optional times; none when both are absent.
inline std::optional<SourceTime> later_time(const std::optional<SourceTime> &a,
                                            const std::optional<SourceTime> &b) {
  if (!a) {
    return b;
  }
  return b && *a < *b ? b : a;
}

// The source time of every page task by locale and page number; none for a
// page without a task. A pagination page shares the entry of its listing.
using PageSourceTimes = std::map<bcp47::Locale, NumberedPages<std::optional<SourceTime>>>;

// The newest source time of `pages` in `locale`.
struct MemberSourceTimes {
  std::optional<SourceTime> newest; // none when no page has a task
  bool complete = true;             // every page has a task
};
MemberSourceTimes newest_member_source_time(const PageSourceTimes &times,
                                            const bcp47::Locale &locale,
                                            std::span<const files::PageId> pages);

// Every configured locale with the newest input that all of its documents
// depend on (site data, its own data, its and the default locale's Fluent
// resources, copied assets); none when it has no such input.
using LocaleInputTimes = std::map<bcp47::Locale, std::optional<SourceTime>>;

// Where the outputs of each configured locale live: "" for the default
// locale, the locale's BCP 47 text for every other.
using LocalePrefixes = std::map<bcp47::Locale, std::string>;

LocalePrefixes make_locale_prefixes(const config::I18nConfig &i18n);

// The output path `prefix`/`rest` ("rest" alone for an empty prefix). Its
// parts were validated before; a path that fails validation anyway breaks
// the guarantee named by `guarantee`.
output::OutputPath route_below(std::string_view prefix, std::string_view rest,
                               std::string_view guarantee);

// A template that the model names in zarvo.toml, for the existence check of
// rendering.
struct TemplateReference {
  files::TemplateName template_name;
  diagnostics::SharedSource source_code; // zarvo.toml
  diagnostics::Span span;                // the setting
};

// A place in a source file that a diagnostic or an output claim points at.
struct SourceOrigin {
  diagnostics::SharedSource source_code;
  diagnostics::Span span;
};

} // namespace zarvo::site
