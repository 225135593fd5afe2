/*
 * Finds a declared content by name and returns a pointer into `declared_contents`, valid only
 * while that entry lives.
 */
#include "src/site/page/page_definition.h"

namespace zarvo::site {

const site::page_content::MarkdownSource *
PageDefinition::markdown_content(std::string_view name) const {
  const auto found = declared_contents.find(std::string(name));
  if (found == declared_contents.end() || !found->second.markdown) {
    return nullptr;
  }
  return &*found->second.markdown;
}

} // namespace zarvo::site
