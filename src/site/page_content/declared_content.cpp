/*
 * Loads a declared content file in two steps: read_declared_content_file gets modification time
 * and text from one opening, and load_content_file turns a text into the value templates see. The
 * second step picks its reader by file name alone: the structured parser for JSON and TOML,
 * otherwise read_text_value, which tries segments first. Parse failures of either reader pass
 * through build_content_diagnostic, so they share one shape and carry their own copy of the text.
 */
#include "src/site/page_content/declared_content.h"

#include "src/files/diagnostic_source.h"
#include "src/files/read_text.h"
#include "src/files/relative_path.h"
#include "src/files/source_names.h"
#include "src/site/page_content/segments.h"
#include "src/structured/parse.h"

namespace zarvo::site::page_content {
namespace {

using ContentFailure = std::unexpected<errors::ContentError>;

constexpr std::string_view segmented_text = "segmented text";

// Every format but Toml is labelled JSON, so a further format would need a branch of its own here.
std::string_view format_label(structured::StructuredTextFormat format) {
  return format == structured::StructuredTextFormat::Toml ? "TOML" : "JSON";
}

// Text that is not structured: one string, or the object of its segments.
// Without `copy_whole`, text without segments gives an empty string instead
// of a copy.
std::expected<structured::StructuredValue, errors::ContentError>
read_text_value(const std::filesystem::path &resolved, std::string_view text,
                const std::filesystem::path &site_root, bool copy_whole) {
  // Two layers of result: the outer one is empty when the first line is no marker, the inner one
  // holds the object or the identifier that failed.
  auto segments = read_segments(text);
  if (!segments) {
    return structured::StructuredValue(copy_whole ? std::string(text) : std::string());
  }
  if (!*segments) {
    const SegmentFailure &failure = segments->error();
    return ContentFailure(build_content_diagnostic(resolved, segmented_text, text,
                                                   "segment identifier " + failure.identifier +
                                                       " is not a valid dotted TOML key",
                                                   failure.span, site_root));
  }
  return std::move(**segments);
}

} // namespace

errors::ContentError build_content_diagnostic(const std::filesystem::path &path,
                                              std::string_view format, std::string_view text,
                                              std::string message, diagnostics::Span span,
                                              const std::filesystem::path &site_root) {
  std::filesystem::path shown = files::path_relative_to_root(site_root, path);
  // Built while `shown` is still whole, since the diagnostic below moves it away.
  diagnostics::DiagnosticSource source =
      files::make_diagnostic_source(shown, std::string(text), format);
  return {std::make_unique<errors::ContentDiagnostic>(errors::ContentDiagnostic{
      std::move(shown), format, std::move(message), std::move(source), span})};
}

std::expected<DeclaredContent, errors::ContentError>
load_content_file(const std::filesystem::path &resolved, std::string text,
                  const std::filesystem::path &site_root) {
  // Structured files are never searched for segment markers: a .json file that opens with one goes
  // to the JSON parser as it stands.
  if (const auto format = structured::structured_format_of(resolved.filename())) {
    auto value = structured::parse_structured_text(*format, text);
    if (!value) {
      return ContentFailure(build_content_diagnostic(
          resolved, format_label(*format), text, std::move(value.error().message),
          {value.error().offset, value.error().length}, site_root));
    }
    return DeclaredContent{std::move(*value), std::nullopt};
  }
  const bool markdown = files::file_extension(resolved.filename().native()) == "md";
  // Must come before `text` is moved into the Markdown source below, because the segments are read
  // from it.
  auto value = read_text_value(resolved, text, site_root, !markdown);
  if (!value) {
    return ContentFailure(std::move(value.error()));
  }
  if (markdown) {
    // What templates see of Markdown is what its preparation makes of the
    // text; until then the text is held once, by its source.
    return DeclaredContent{
        std::move(*value),
        MarkdownSource{std::move(text), files::path_relative_to_root(site_root, resolved)}};
  }
  return DeclaredContent{std::move(*value), std::nullopt};
}

std::expected<ContentFileText, ContentFileFailure>
read_declared_content_file(const std::filesystem::path &path, files::SourceFolderCache &folders) {
  using Stage = ContentFileFailure::Stage;
  // Time and text both come from this one open file, so they belong together even if another file
  // takes over the path in the meantime.
  auto file = folders.open(path, files::LinkRule::refuse);
  // Without an open file the file system is asked, as the check asks it:
  // only a regular file that cannot be opened fails as a read.
  auto time = file ? files::declared_content_time(file->status())
                   : files::check_declared_content_file(path);
  // Tested before the open failure, so a path that neither passes the check nor opens is reported
  // as access, not as read.
  if (!time) {
    return std::unexpected(ContentFileFailure{Stage::access, time.error()});
  }
  // Reached without a file only when the check accepted the path, for example a regular file
  // without read permission.
  if (!file) {
    return std::unexpected(ContentFileFailure{Stage::read, file.error()});
  }
  auto text = file->read_utf8();
  if (!text) {
    return std::unexpected(ContentFileFailure{Stage::read, text.error()});
  }
  return ContentFileText{*time, std::move(*text)};
}

} // namespace zarvo::site::page_content
