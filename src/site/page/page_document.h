// A page file's text, parsed once: content loading's pre-pass over a few
// keys and the page loader both read the same document.
#pragma once

#include "src/config/parse/read_error.h"
#include "src/errors/site_error.h"
#include "src/files/file_time.h"

#include "lib/toml/document.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace zarvo::site {

struct PageDocument {
  std::filesystem::path path;  // the page file as walked
  std::filesystem::path shown; // relative to the site root when below it
  // The text, named `shown` and labelled "TOML"; the document reads from it
  // and every record of the page shares it.
  diagnostics::SharedSource source;
  toml::Document document;
  // The file's modification time as the descriptor that its text was read
  // from gave it; unset when not known, and the loader asks for it by path.
  std::optional<files::FileTime> modified;
};

// Parses `text`; a syntax error is the page's PageToml failure.
std::expected<PageDocument, errors::SiteError>
parse_page_document(const std::filesystem::path &path, const std::filesystem::path &site_root,
                    std::string text);

// PageToml for a reading failure of the parsed page: the message at its span.
errors::SiteError page_toml_failure(const PageDocument &page, config::ReadError error,
                                    const std::filesystem::path &site_root);

// The span of `key` as written at the start of a line of `text` (after
// white space): bare, as a double-quoted string with escapes, or between
// apostrophes, tried in that order, followed by optional white space and
// "=". The first such line wins; with none, `fallback`.
diagnostics::Span find_key_span(std::string_view text, std::string_view key,
                                diagnostics::Span fallback);

} // namespace zarvo::site
