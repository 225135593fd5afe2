/*
 * Maps the selected Markdown kinds to the fixed names that render messages use.
 */
#include "src/template/runtime/context/markdown_states.h"

namespace zarvo::templates {

std::string_view kind_name(SelectedMarkdownKind kind) {
  switch (kind) {
  case SelectedMarkdownKind::table_of_contents:
    return "table-of-contents";
  case SelectedMarkdownKind::margin_footnote:
    return "margin-footnote";
  case SelectedMarkdownKind::block_component:
    return "block-component";
  }
  // Reached just for a value outside the three enumerators, so that every path returns.
  return "block-component";
}

} // namespace zarvo::templates
