/*
 * Stores entries in the registry's tables and appends escaped text to a caller's buffer.
 */
#include "vexa/include/registry/registry.h"

#include "lib/html/escape.h"

namespace vexa {

std::optional<std::shared_ptr<const Test>> register_builtin(TestTable &tests, std::string name,
                                                            std::shared_ptr<const Test> test) {
  return register_function(tests, std::move(name), std::move(test));
}

void add_template(Vexa &registry, Template tpl) {
  // The key is copied out first because the template, its name included, is then moved into the
  // table; an entry already under that name is overwritten.
  std::string name = tpl.name;
  registry.templates.insert_or_assign(std::move(name), std::move(tpl));
}

void escape_html_chars(std::string_view text, std::string &out) {
  html::append_escaped(out, text, html::Escape::Attribute);
}

} // namespace vexa
