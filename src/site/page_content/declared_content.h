// The content files that a page declares in its `content` table, loaded:
// structured data for .toml and .json files, text otherwise (split into
// named segments when its first line is a segment marker), and for .md
// files also the Markdown source that rendering consumes.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/errors/content_error.h"
#include "src/files/file_time.h"
#include "src/structured/structured_value.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace zarvo::files {
class SourceFolderCache;
} // namespace zarvo::files

namespace zarvo::site::page_content {

struct MarkdownSource {
  // The whole file, segment markers included. Markdown preparation is its
  // last reader and takes it over (the content's value becomes the text).
  std::string text;
  std::filesystem::path source_name; // relative to the site root when below it
};

struct DeclaredContent {
  // What templates see. For a Markdown file, until Markdown preparation sets
  // the prepared text: the object of its segments, or an empty string when
  // it has none (its text is held once, by `markdown`).
  structured::StructuredValue value;
  std::optional<MarkdownSource> markdown; // present exactly for a .md file
};

// Turns `text`, the whole UTF-8 text of the file at `resolved`, into its
// content: "json" and "toml" extensions (exactly) as structured text,
// anything else as text, segmented or whole. A structured text or a segment
// identifier that does not parse gives the ContentDiagnostic of
// build_content_diagnostic. `site_root` names the file in diagnostics and in
// the Markdown source. The text comes from read_declared_content_file, which
// opens the file once for the page's check, time and text.
std::expected<DeclaredContent, errors::ContentError>
load_content_file(const std::filesystem::path &resolved, std::string text,
                  const std::filesystem::path &site_root);

// A declared content file as its page claims it: its modification time and
// its text, from one opening of the file that does not follow a link.
struct ContentFileText {
  files::FileTime modified;
  std::string text;
};

// Why a declared content file gave no text: an `access` failure is one that
// check_declared_content_file reports (nothing there, a link, not a regular
// file), a `read` failure one that read_utf8_file reports for a regular
// file (text that is not UTF-8 included).
struct ContentFileFailure {
  enum class Stage { access, read };
  Stage stage;
  std::error_code error;
};

// check_declared_content_file, then read_utf8_file, of `path`, with the
// outcomes those two give in turn, but opening the file only once, through
// `folders`.
std::expected<ContentFileText, ContentFileFailure>
read_declared_content_file(const std::filesystem::path &path, files::SourceFolderCache &folders);

// The Invalid content error of the file at `path` with format label
// `format` ("TOML", "JSON", "segmented text"): named relative to
// `site_root`, owning a copy of `text`.
errors::ContentError build_content_diagnostic(const std::filesystem::path &path,
                                              std::string_view format, std::string_view text,
                                              std::string message, diagnostics::Span span,
                                              const std::filesystem::path &site_root);

} // namespace zarvo::site::page_content
