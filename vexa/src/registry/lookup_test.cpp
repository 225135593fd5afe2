/*
 * Pins down the lookup order: exact name first, then the prefixes as listed, with no normalising
 * of paths or letter case. Templates are added with empty sources because only their names matter.
 */
#include "vexa/include/registry/lookup.h"

#include "vexa/include/vexa/create_engine.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

std::string resolved(const Vexa &engine, std::string_view name) {
  const auto stored = resolve_template_name(engine, name);
  return stored ? std::string(*stored) : "nothing";
}

TEST(Lookup, ExactNameThenPrefixesInOrder) {
  Vexa engine = create_engine();
  EXPECT_EQ(resolved(engine, "x.html"), "nothing");
  for (const char *name : {"a/x.html", "b/x.html", "b/y.html"})
    add_template(engine, *compile_template(name, "", std::nullopt, engine.delimiters));
  // `x.html` exists under both prefixes and `y.html` only under the second, which shows both the
  // precedence and the fall-through.
  engine.template_prefixes = {"a/", "b/"};
  EXPECT_EQ(resolved(engine, "x.html"), "a/x.html");
  EXPECT_EQ(resolved(engine, "y.html"), "b/y.html");
  EXPECT_EQ(resolved(engine, "./x.html"), "nothing");
  EXPECT_EQ(resolved(engine, "X.html"), "nothing");
  EXPECT_EQ(resolved(engine, ""), "nothing");
  // Once stored, the exact name wins over `a/x.html`.
  add_template(engine, *compile_template("x.html", "", std::nullopt, engine.delimiters));
  EXPECT_EQ(resolved(engine, "x.html"), "x.html");
  EXPECT_EQ(get_template(engine, "y.html"), &engine.templates.at("b/y.html"));
  EXPECT_EQ(get_template(engine, "z.html"), nullptr);
}

} // namespace
} // namespace vexa
