/*
 * Fixes the contents of a newly created engine, the replace semantics of registration and the HTML
 * escaping. Builtin names are compared as whole sets, so adding or removing a builtin has to be
 * matched here. Each test creates its own engine or buffer, and changes made by one cannot reach
 * another.
 */
#include "vexa/include/registry/lookup.h"
#include "vexa/include/vexa/create_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace vexa {
namespace {

// Collects the keys into an ordered set, so the comparison does not depend on the order in which
// the table iterates.
template <class Table> std::set<std::string> names_of(const Table &table) {
  std::set<std::string> names;
  for (const auto &entry : table)
    names.insert(entry.first);
  return names;
}

TEST(Registry, DefaultsAndExactlyTheBuiltins) {
  const Vexa engine = create_engine();
  EXPECT_EQ(names_of(engine.filters),
            (std::set<std::string>{"safe",        "default",    "upper",
                                   "lower",       "wordcount",  "escape",
                                   "escape_html", "escape_xml", "newlines_to_br",
                                   "pluralize",   "trim",       "trim_start",
                                   "trim_end",    "replace",    "capitalize",
                                   "title",       "truncate",   "indent",
                                   "str",         "int",        "float",
                                   "length",      "reverse",    "split",
                                   "abs",         "round",      "first",
                                   "last",        "nth",        "join",
                                   "sort",        "unique",     "get",
                                   "values",      "keys",       "pairs",
                                   "group_by"}));
  // A set would fold repeated names into one, so the table's own size is checked against the 37
  // names too.
  EXPECT_EQ(engine.filters.size(), 37u);
  EXPECT_EQ(names_of(engine.tests),
            (std::set<std::string>{"string", "number", "map", "bool", "array", "integer", "float",
                                   "none", "iterable", "defined", "undefined", "odd", "even",
                                   "divisible_by", "starting_with", "ending_with", "containing"}));
  EXPECT_EQ(names_of(engine.functions), (std::set<std::string>{"range", "throw"}));
  EXPECT_TRUE(std::none_of(engine.filters.begin(), engine.filters.end(),
                           [](const auto &entry) { return entry.second.results_safe; }));
  EXPECT_EQ(engine.autoescape_suffixes, (std::vector<std::string>{".html", ".htm", ".xml"}));
  EXPECT_TRUE(engine.template_prefixes.empty());
  EXPECT_TRUE(engine.components.empty());
  EXPECT_EQ(engine.delimiters.tag_start, "{%");
}

TEST(Registry, RegisteringReplacesAndGivesThePreviousEntry) {
  Vexa engine = create_engine();
  // This is a copy, not a reference: registering below overwrites the entry, and the old function
  // must still be there to compare with.
  const FunctionEntry range = engine.functions.at("range");
  auto previous = register_function(engine.functions, "range", FunctionEntry{nullptr, true});
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous->function, range.function);
  // Still two entries, `range` and `throw`, so the new one took the old one's place.
  EXPECT_EQ(engine.functions.size(), 2u);
  EXPECT_TRUE(engine.functions.at("range").results_safe);
  // A name that was not registered before has no previous entry, and the result is empty.
  EXPECT_FALSE(register_function(engine.functions, "other", FunctionEntry{}));
}

TEST(Registry, EscapeHtmlChars) {
  const struct {
    const char *text;
    const char *escaped;
  } cases[] = {
      {"", ""},
      {"plain é ü", "plain é ü"},
      {"\"&'<>", "&quot;&amp;&#39;&lt;&gt;"},
      {"<<a>>&&", "&lt;&lt;a&gt;&gt;&amp;&amp;"},
  };
  for (const auto &c : cases) {
    // The buffer starts non-empty to show that escaping appends and does not overwrite. In the
    // third case the `&` follows an already written `&quot;`, and neither is escaped a second
    // time.
    std::string out = "kept:";
    escape_html_chars(c.text, out);
    EXPECT_EQ(out, std::string("kept:") + c.escaped);
  }
}

} // namespace
} // namespace vexa
