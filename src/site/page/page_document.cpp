/*
 * Parses a page file's TOML and turns failures into errors that show the place in the text. The
 * text moves into a shared diagnostic source before parsing, so the document's spans and later
 * messages refer to the same bytes. Schema failures found afterwards go through page_toml_failure
 * and take the same form as syntax errors. find_key_span serves settings whose key position has to
 * be found again in the text.
 */
#include "src/site/page/page_document.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/errors/page_diagnostics.h"
#include "src/files/diagnostic_source.h"
#include "src/files/relative_path.h"

#include "lib/toml/parse.h"

namespace zarvo::site {
namespace {

errors::TomlReadError read_error(std::string message, std::optional<toml::Span> span) {
  errors::TomlReadError error{std::move(message), std::nullopt};
  if (span) {
    error.range = errors::TomlReadError::Range{span->start, span->end};
  }
  return error;
}

bool is_blank_byte(char c) {
  return c == ' ' || c == '\t';
}

// Where `spelling` begins `line` and is followed by white space and "=".
bool assigns(std::string_view line, std::string_view spelling) {
  if (!line.starts_with(spelling)) {
    return false;
  }
  std::size_t at = spelling.size();
  while (at < line.size() && is_blank_byte(line[at])) {
    ++at;
  }
  // Requiring the "=" keeps the key `a` from matching `ab = 1` or the dotted `a.b = 1`.
  return at < line.size() && line[at] == '=';
}

} // namespace

std::expected<PageDocument, errors::SiteError>
parse_page_document(const std::filesystem::path &path, const std::filesystem::path &site_root,
                    std::string text) {
  std::filesystem::path shown = files::path_relative_to_root(site_root, path);
  auto source = std::make_shared<const diagnostics::DiagnosticSource>(
      files::make_diagnostic_source(shown, std::move(text), "TOML"));
  auto document = toml::parse(source->text);
  if (!document) {
    return std::unexpected(errors::make_toml_diagnostic_source(
        path, source->text, read_error(document.error().message, document.error().span),
        site_root));
  }
  return PageDocument{path, std::move(shown), std::move(source), std::move(*document), {}};
}

errors::SiteError page_toml_failure(const PageDocument &page, config::ReadError error,
                                    const std::filesystem::path &site_root) {
  return errors::make_toml_diagnostic_source(
      page.path, page.source->text, read_error(std::move(error.message), error.span), site_root);
}

// Tries the key bare, in double quotes and in apostrophes at the start of each line, after blanks.
// The result is an offset and a length: for `key` in "a = 1\n  key = 2\n" the second line starts
// at 6 and its blanks end at 8, giving {8, 3}. A quoted match includes its quotes.
diagnostics::Span find_key_span(std::string_view text, std::string_view key,
                                diagnostics::Span fallback) {
  // Appended piece by piece: GCC 12 at -O3 warns falsely about the
  // concatenation of a literal and a temporary.
  std::string apostrophes = "'";
  apostrophes.append(key).append("'");
  const std::string spellings[] = {std::string(key), quoted_form::text(key),
                                   std::move(apostrophes)};
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t feed = text.find('\n', start);
    // Includes the newline, so the next round starts on the following line; a last line without
    // one ends at the text's size, which ends the loop.
    const std::size_t end = feed == std::string_view::npos ? text.size() : feed + 1;
    std::size_t first = start;
    while (first < end && (text[first] == ' ' || text[first] == '\t')) {
      ++first;
    }
    const std::string_view line = text.substr(first, end - first);
    for (const std::string &spelling : spellings) {
      if (assigns(line, spelling)) {
        return {first, spelling.size()};
      }
    }
    start = end;
  }
  return fallback;
}

} // namespace zarvo::site
