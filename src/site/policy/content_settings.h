// The table-of-contents and margin-footnote settings that a page writes
// itself or inherits from the `pages` table of a directory descriptor:
// either `false`, which switches an inherited setting off, or a table that
// names the page's declared content to use.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/site/metadata/definition_text.h"

#include "lib/toml/document.h"

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

namespace zarvo::site {

// `false`, with the span of the value.
struct SettingDisabled {
  diagnostics::Span span;
};

struct TocTable {
  std::string content; // a declared content name
  diagnostics::Span content_span;
  diagnostics::Span span; // the whole value
  std::uint8_t min_level = 1;
  std::uint8_t max_level = 6;
};

struct FootnotesTable {
  std::string content; // the declared Markdown content whose footnotes go to the margin
  diagnostics::Span content_span;
  diagnostics::Span span;
};

using TocSetting = std::variant<SettingDisabled, TocTable>;
using FootnotesSetting = std::variant<SettingDisabled, FootnotesTable>;

// The keys each table accepts: the readers refuse every other key, and the
// documentation is checked against these lists.
inline constexpr std::array<std::string_view, 3> toc_table_keys{"content", "min_level",
                                                                "max_level"};
inline constexpr std::array<std::string_view, 1> footnotes_table_keys{"content"};

// `false`, or a table with `content` (a simple identifier) and the levels
// `min_level` and `max_level` (1 to 6, min not above max; defaults 1 and 6).
// The messages name the bare field, "toc", wherever it was written:
//   field `toc` accepts only false; use [toc] to configure a table of contents
//   field `toc` must be false or a [toc] table
//   toc.content must be a string declared content name
//   toc.content must be a simple declared content name
//   toc.min_level must be an integer from 1 through 6    (also max_level)
//   unknown toc field "<key>"
//   toc.min_level must not exceed toc.max_level
// A level that is not an integer from 0 to 255 is refused at once; 0 and
// 7 to 255 only after the unknown-key check. Failures about one key are
// labelled at that key where it starts its own line in the `[<table>]`
// section of the file ("toc" in a page file, "pages.toc" in a descriptor;
// see find_table_key_span), else, as for an inline table or a dotted key,
// at the whole value; the other failures at the value.
std::expected<TocSetting, errors::SiteError>
read_toc_policy(const toml::Value &value, const DefinitionText &file, std::string_view table);

// The same rules without levels, with "footnotes" in the messages and "use
// [footnotes] to select a Markdown source" after "accepts only false; ".
std::expected<FootnotesSetting, errors::SiteError>
read_footnotes_policy(const toml::Value &value, const DefinitionText &file, std::string_view table);

} // namespace zarvo::site
