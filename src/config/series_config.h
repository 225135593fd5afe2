// The validated [series] table.
#pragma once

#include "src/config/failure.h"
#include "src/config/parse/raw_series.h"
#include "src/files/logical_path.h"
#include "src/output/output_path.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace zarvo::config {

struct SeriesDefinition {
  std::string title_key{}; // Fluent message IDs, as written
  std::optional<std::string> description_key{};
  diagnostics::Span title_key_span{};
  std::optional<diagnostics::Span> description_key_span{};
  diagnostics::Span id_span{};
  diagnostics::SharedSource source{}; // filled by load_site_config
};

struct SeriesConfig {
  output::OutputPath path;
  files::TemplateName index_template;
  files::TemplateName listing_template;
  std::string index_title_key{};
  std::optional<std::string> index_description_key{};
  std::uint64_t per_page = 1;                            // at least 1
  bool sitemap = true;                                   // false only when written as false
  std::map<std::string, SeriesDefinition> definitions{}; // by Series ID bytes
  diagnostics::Span path_span{};
  diagnostics::Span index_template_span{};
  diagnostics::Span listing_template_span{};
  diagnostics::Span index_title_key_span{};
  std::optional<diagnostics::Span> index_description_key_span{};
  diagnostics::Span per_page_span{};
  diagnostics::SharedSource source{}; // filled by load_site_config
};

// A template name written in zarvo.toml: the logical path of the text, or
// "template names must be non-empty relative paths without '.', '..', or
// backslashes".
std::expected<files::TemplateName, std::string> parse_config_template_name(std::string_view text);

// The template check of an entry: "{owner} {field} " before the text above.
Checked<files::TemplateName> check_template(std::string_view owner, std::string_view field,
                                            const Spanned<std::string> &name);

Checked<SeriesConfig> validate_series_config(const RawSeriesConfig &raw, bool sitemap_configured);

} // namespace zarvo::config
