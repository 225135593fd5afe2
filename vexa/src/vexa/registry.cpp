/*
 * Adds tests and templates to the registry's tables and escapes text for HTML. A template added
 * under an existing name replaces the earlier one.
 */
#include "vexa/src/vexa/registry.h"

namespace vexa {

std::optional<std::shared_ptr<const Test>> register_builtin(TestTable &tests, std::string name,
                                                            std::shared_ptr<const Test> test) {
  return register_function(tests, std::move(name), std::move(test));
}

void add_template(Vexa &registry, Template tpl) {
  // Copied out first, because tpl is moved from in the next statement.
  std::string name = tpl.name;
  registry.templates.insert_or_assign(std::move(name), std::move(tpl));
}

void escape_html_chars(std::string_view text, std::string &out) {
  // Start of the text not yet copied. For a<b, the "a" and "&lt;" are written at index 1, this
  // becomes 2, and the final append adds "b".
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view replacement;
    switch (text[i]) {
    case '"':
      replacement = "&quot;";
      break;
    case '&':
      replacement = "&amp;";
      break;
    case '\'':
      replacement = "&#39;";
      break;
    case '<':
      replacement = "&lt;";
      break;
    case '>':
      replacement = "&gt;";
      break;
    default:
      continue;
    }
    out.append(text, plain, i - plain);
    out += replacement;
    plain = i + 1;
  }
  out.append(text, plain);
}

} // namespace vexa
