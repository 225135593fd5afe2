// The content files that a page declares in its `content` table, loaded:
// structured data for .toml and .json files, text otherwise (split into
// named segments when its first line is a segment marker), and for .md
// files also the Markdown source that rendering consumes.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/errors/content_error.h"
#include "src/structured/structured_value.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::content {

struct MarkdownSource {
  std::string text;                  // the whole file, segment markers included
  std::filesystem::path source_name; // relative to the site root when below it
};

struct DeclaredContent {
  structured::StructuredValue value;      // what templates see
  std::optional<MarkdownSource> markdown; // present exactly for a .md file
};

// Reads the file at `resolved` once, whole, as UTF-8 (ContentRead on any
// failure) and turns it into its content: "json" and "toml" extensions
// (exactly) as structured text, anything else as text, segmented or whole.
// A structured text or a segment identifier that does not parse gives the
// ContentDiagnostic of build_content_diagnostic. `site_root` names the file
// in diagnostics and in the Markdown source.
std::expected<DeclaredContent, errors::ContentError>
load_content_file(const std::filesystem::path &resolved, const std::filesystem::path &site_root);

// The Invalid content error of the file at `path` with format label
// `format` ("TOML", "JSON", "segmented text"): named relative to
// `site_root`, owning a copy of `text`.
errors::ContentError build_content_diagnostic(const std::filesystem::path &path,
                                              std::string_view format, std::string_view text,
                                              std::string message, diagnostics::Span span,
                                              const std::filesystem::path &site_root);

} // namespace zarvo::content
