/*
 * Assembles a ready registry: the file suffixes for autoescaping, the HTML escape function, and
 * the built-in filters, tests and functions under their names.
 */
#include "vexa/include/vexa/create_engine.h"

#include "vexa/src/filters/builtin_filters.h"
#include "vexa/src/functions/builtin_functions.h"
#include "vexa/src/predicates/builtin_predicates.h"

namespace vexa {

Vexa create_engine() {
  Vexa registry;
  registry.autoescape_suffixes = {".html", ".htm", ".xml"};
  registry.escape_fn = escape_html_chars;
  for (auto &[name, filter] : builtin_filters())
    register_function(registry.filters, std::string(name), FilterEntry{std::move(filter), false});
  // Tests are stored as they are, without the entry and flag that wrap filters and functions.
  for (auto &[name, test] : builtin_tests())
    register_builtin(registry.tests, std::string(name), std::move(test));
  for (auto &[name, function] : builtin_functions())
    register_function(registry.functions, std::string(name),
                      FunctionEntry{std::move(function), false});
  return registry;
}

} // namespace vexa
