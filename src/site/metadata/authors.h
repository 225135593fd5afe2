// The author list of a page or of a directory descriptor's page policy.
#pragma once

#include "src/config/parse/read_error.h"
#include "src/diagnostics/diagnostic.h"
#include "src/site/metadata/definition_text.h"

#include <expected>
#include <string>
#include <vector>

namespace zarvo::site {

struct AuthorList {
  std::vector<std::string> names; // as written: not trimmed, repeats kept
  diagnostics::Span span;         // the whole list
  // The descriptor a page inherited the list from; the reader leaves it
  // empty and the callers fill it in.
  diagnostics::SharedSource origin;
};

using RawTextList = config::Spanned<std::vector<config::Spanned<std::string>>>;

// "field `authors` must contain at least one non-empty name" at an empty
// list; "author names must not be empty or whitespace" at a name that holds
// only Unicode white space.
std::expected<AuthorList, errors::SiteError> read_authors(const RawTextList &list,
                                                          const DefinitionText &file);

} // namespace zarvo::site
