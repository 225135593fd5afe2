/*
 * Turns a parsed list of author names into an AuthorList and stops at the first blank name, so a
 * returned list holds at least one name and no blank ones.
 */
#include "src/site/metadata/authors.h"

#include "src/config/failure.h"
#include "src/config/names.h"

namespace zarvo::site {

std::expected<AuthorList, errors::SiteError> read_authors(const RawTextList &list,
                                                          const DefinitionText &file) {
  if (list.value.empty()) {
    // An empty list has no name to point at, so the label covers the list itself.
    return std::unexpected(invalid_setting(
        file, list.span, "field `authors` must contain at least one non-empty name"));
  }
  AuthorList authors{{}, config::to_span(list.span), nullptr};
  authors.names.reserve(list.value.size());
  for (const config::Spanned<std::string> &name : list.value) {
    if (config::is_blank(name.value)) {
      return std::unexpected(
          invalid_setting(file, name.span, "author names must not be empty or whitespace"));
    }
    authors.names.push_back(name.value);
  }
  return authors;
}

} // namespace zarvo::site
