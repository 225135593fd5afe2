// `Vexa`, the engine's registry: every compiled template, every callable a
// template may use, and the settings that apply to all templates. Built once,
// finalised once, then only read by renders.
//
// A program holds the registry by value, so the compiled template and the
// escape function come with it from the engine's own headers; of a template
// it reads only the component definitions.
#pragma once

#include "vexa/include/args/callable.h"
#include "vexa/include/value/context.h"
#include "vexa/include/value/map.h"
#include "vexa/src/parsing/lexer.h"
#include "vexa/src/template/name_table.h"
#include "vexa/src/template/template.h"
#include "vexa/src/value/escape.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexa {

/// A registered filter; with `results_safe` a string result is marked safe.
struct FilterEntry {
  std::shared_ptr<const Filter> filter;
  bool results_safe = false;
};

/// A registered function, with the same flag.
struct FunctionEntry {
  std::shared_ptr<const Function> function;
  bool results_safe = false;
};

/// Where the engine-wide definition of a component lives: the template that
/// defines it (the definition and its chunk are that template's).
struct ComponentSource {
  std::string template_name;
};

using FilterTable = NameTable<FilterEntry>;
using TestTable = NameTable<std::shared_ptr<const Test>>;
using FunctionTable = NameTable<FunctionEntry>;

struct Vexa {
  /// Compiled templates by name; `finalize_templates` links them.
  NameTable<Template> templates;
  FilterTable filters;
  TestTable tests;
  FunctionTable functions;
  /// One definition per component name; replaced as a whole by finalisation.
  std::map<std::string, ComponentSource, std::less<>> components;
  /// Variables every whole render sees last.
  Context global_context;
  /// Template names ending in one of these (case-sensitive) autoescape.
  std::vector<std::string> autoescape_suffixes;
  EscapeFn escape_fn = nullptr;
  Delimiters delimiters;
  /// Tried, in order, before a written template name when the exact name is
  /// not stored.
  std::vector<std::string> template_prefixes;
  /// The one map every `{}` literal of a render shares.
  Value empty_map = Value::from_map(Map());
};

/// Inserts or replaces an entry of a filter or function table; gives the
/// entry the name held before.
template <class Entry>
std::optional<Entry> register_function(NameTable<Entry> &table, std::string name, Entry entry) {
  auto [it, inserted] = table.try_emplace(std::move(name), entry);
  if (inserted)
    return std::nullopt;
  return std::exchange(it->second, std::move(entry));
}

/// The same for the test table.
std::optional<std::shared_ptr<const Test>> register_builtin(TestTable &tests, std::string name,
                                                            std::shared_ptr<const Test> test);

/// Stores a compiled template under its name, replacing one stored before.
/// `finalize_templates` must run again before the next render.
void add_template(Vexa &registry, Template tpl);

/// The default escape function: the five characters " & ' < > become
/// &quot; &amp; &#39; &lt; &gt;; every other byte is copied.
void escape_html_chars(std::string_view text, std::string &out);

} // namespace vexa
