/*
 * Checks what the parser builds from valid templates by comparing a printed form of the result
 * with a literal. Two helpers feed most tables: one dumps a whole body, the other wraps an
 * expression in `{{ }}` and dumps just that expression. Both turn a failure into an `ERROR:`
 * string, so a rejected source shows up as an ordinary mismatch, or as the expected value of a
 * row. Component definitions do not appear in the dumped nodes, so their tests read the fields of
 * the definition and build a listing of the parameters.
 */
#include "vexa/src/parsing/parser.h"

#include "vexa/src/parsing/ast_dump.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

std::string parse_body(std::string_view source) {
  auto parsed = parse_template("t", source, Delimiters{});
  if (!parsed)
    return "ERROR: " + parsed.error().report()->message;
  return parsing::dump(parsed->nodes);
}

std::string parse_expression(std::string_view expression) {
  // The delimiters make the expression the sole content of an emit tag, which is why the tree can
  // be taken from node 0 below.
  const std::string source = "{{ " + std::string(expression) + " }}";
  auto parsed = parse_template("t", source, Delimiters{});
  if (!parsed)
    return "ERROR: " + parsed.error().report()->message;
  return parsing::dump(*parsed->nodes.at(0).as<parsing::Emit>().expression);
}

// Shared by the tables below. In the component defaults table, `tree` holds a parameter listing
// instead of a syntax tree.
struct Case {
  std::string_view source;
  std::string_view tree;
};

TEST(ParseExpression, PrecedenceAndAssociativity) {
  // Trees print in prefix form, so the nesting shows the grouping. `**` groups to the right and
  // `-` to the left, `~` binds tighter than `*`, and `not` is looser than `==`, `in` and `is`. A
  // filter takes just `b` in `a + b | f`, but the whole `-x` in `-x | f`. A minus before a number
  // becomes part of the literal, so `-2 ** 2` is the power of -2, not the negation of a power.
  const Case cases[] = {
      {"1 + 2 * 3", "(+ 1 (* 2 3))"},
      {"2 ** 3 ** 2", "(** 2 (** 3 2))"},
      {"8 - 4 - 2", "(- (- 8 4) 2)"},
      {"a ~ b * c", "(* (~ a b) c)"},
      {"a ~ b + c", "(+ (~ a b) c)"},
      {"a < b < c", "(< (< a b) c)"},
      {"a and b or c", "(or (and a b) c)"},
      {"a or b and c", "(or a (and b c))"},
      {"not a or b", "(or (not a) b)"},
      {"not a and b", "(and (not a) b)"},
      {"not a == b", "(not (== a b))"},
      {"not a in b", "(not (in a b))"},
      {"a not in b", "(not (in a b))"},
      {"a is not defined", "(not (is defined a))"},
      {"not a is defined", "(not (is defined a))"},
      {"x is divisible_by(divisor=3)", "(is divisible_by x divisor=3)"},
      {"-a.b[0]", "(neg ([] (. a b) 0))"},
      {"-2 ** 2", "(** -2 2)"},
      {"-5", "-5"},
      {"-5.0", "-5.0"},
      {"-\"x\"", "(neg \"x\")"},
      {"-x | f", "(| f (neg x))"},
      {"x | upper | lower", "(| lower (| upper x))"},
      {"x | f(a=1)", "(| f x a=1)"},
      {"x | f()", "(| f x)"},
      {"a + b | f", "(+ a (| f b))"},
      {"a ~ -1", "(~ a -1)"},
      {"a if b else c", "(if b a c)"},
      {"a if b else c if d else e", "(if b a (if d c e))"},
      {"a if b else c | f", "(if b a (| f c))"},
      {"(a if b else c) + 1", "(+ (if b a c) 1)"},
      {"1 < 2", "(< 1 2)"},
      {"none", "none"},
      {"null", "none"},
      {"True", "true"},
      {"'s'", "\"s\""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(parse_expression(c.source), c.tree) << c.source;
}

TEST(ParseExpression, PathsCallsAndSubscripts) {
  // Keyword arguments print sorted by name, so `f(b=1, a=2)` lists `a` first. A slice prints
  // start, end and step, with `_` for a part left out: `x[::2]` gives `_ _ 2`. Outside a for loop,
  // `loop` is an ordinary variable, so even `loop.foo` parses.
  const Case cases[] = {
      {"user.profile?.name", "(?. (. user profile) name)"},
      {"data?[\"k\"]", "(?[] data \"k\")"},
      {"f(b=1, a=2)", "(call f a=2 b=1)"},
      {"f(a=1,)", "(call f a=1)"},
      {"f()", "(call f)"},
      {"range(end=3)", "(call range end=3)"},
      {"items(n=2)[0]", "([] (call items n=2) 0)"},
      {"[1, 2][0]", "([] [1, 2] 0)"},
      {"\"abc\"[1]", "([] \"abc\" 1)"},
      {"x[1:3]", "(slice x 1 3 _)"},
      {"x[::2]", "(slice x _ _ 2)"},
      {"x[:e:st]", "(slice x _ e st)"},
      {"x[s:]", "(slice x s _ _)"},
      {"x?[:]", "(?slice x _ _ _)"},
      {"x[-1]", "([] x -1)"},
      {"a[b[c[d[0]]]]", "([] a ([] b ([] c ([] d 0))))"},
      {"a[0][1][2][3][4]", "([] ([] ([] ([] ([] a 0) 1) 2) 3) 4)"},
      {"loop.index", "(. loop index)"},
      {"loop.foo", "(. loop foo)"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(parse_expression(c.source), c.tree) << c.source;
}

TEST(ParseExpression, CollectionsFoldWhenConstant) {
  // A collection made only of literals becomes one constant, printed as `[1, 2]`; a single
  // variable or spread keeps it an `(array ...)` or `(map ...)` expression. When a literal key
  // repeats, the last value wins. In a comprehension, an `if` before `for` belongs to the element
  // as a ternary, and one after the iterated value is the filter.
  const Case cases[] = {
      {"[]", "[]"},
      {"{}", "{}"},
      {"[1, 2, 3,]", "[1, 2, 3]"},
      {"[1, -2]", "[1, -2]"},
      {"[1, x]", "(array 1 x)"},
      {"[...a, 1]", "(array ...a 1)"},
      {"[[1], [2, 3]]", "[[1], [2, 3]]"},
      {"[[1, 2], {\"a\": 3}]", "[[1, 2], {\"a\": 3}]"},
      {"{\"a\": 1, 2: \"b\", true: 3}", "{true: 3, 2: \"b\", \"a\": 1}"},
      {"{\"a\": 1, \"a\": 2}", "{\"a\": 2}"},
      {"{\"a\": 1, ...m}", "(map \"a\": 1 ...m)"},
      {"{\"k\": v,}", "(map \"k\": v)"},
      {"[x * 2 for x in items if x > 1]", "(for x items (* x 2) if (> x 1))"},
      {"[k for k, v in pairs]", "(for k v pairs k)"},
      {"[x if x else 0 for x in y]", "(for x y (if x x 0))"},
      {"[x for x in a or b]", "(for x (or a b) x)"},
      {"[[x] for x in y]", "(for x y (array x))"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(parse_expression(c.source), c.tree) << c.source;
}

TEST(ParseExpression, ComponentCalls) {
  // A bare attribute such as `wide` is shorthand for passing the variable of the same name, hence
  // `"wide": wide`.
  const Case cases[] = {
      {"<ui.card />", "(<ui.card/>)"},
      {"<card title=\"t\" /> | upper", "(| upper (<card/> \"title\": \"t\"))"},
      {"<card n={1 + 2} wide {...extra} />", "(<card/> \"n\": (+ 1 2) \"wide\": wide ...extra)"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(parse_expression(c.source), c.tree) << c.source;
}

TEST(ParseStatements, Shapes) {
  // An `elif` becomes an `if` nested in the else body of the one before it, and a missing else
  // prints as `[]`. `set` without `=` opens a block, whose filters are listed in order of
  // application. A component tag becomes an emit whose call carries the body. Comments leave no
  // node, and raw content turns into plain text.
  const Case cases[] = {
      {"{% if a %}1{% elif b %}2{% elif c %}3{% else %}4{% endif %}",
       R"([(if a [(text "1")] [(if b [(text "2")] [(if c [(text "3")] [(text "4")])])])])"},
      {"{% if a %}x{% endif %}", R"([(if a [(text "x")] [])])"},
      {"{% for v in xs %}{{ v }}{% endfor %}", "[(for v xs [(emit v)] [])]"},
      {"{% for k, v in m %}{% else %}e{% endfor %}", R"([(for k v m [] [(text "e")])])"},
      {"{% set x = 1 %}{% set_global y = x %}", "[(set x 1) (set_global y x)]"},
      {"{% set x %}a{% endset %}", R"([(set_block x [(text "a")])])"},
      {"{% set x | upper | trim(n=1) %}a{% endset %}",
       R"([(set_block x upper trim n=1 [(text "a")])])"},
      {"{% filter upper | trim %}text{% endfilter %}", R"([(filter upper trim [(text "text")])])"},
      {"{% block a %}{% endblock %}{% block b %}x{% endblock b %}",
       R"([(block a []) (block b [(text "x")])])"},
      {"{% include \"part.html\" %}", R"([(include "part.html")])"},
      {"{% for x in xs %}{% if y %}{% break %}{% else %}{% continue %}{% endif %}{% endfor %}",
       "[(for x xs [(if y [(break)] [(continue)])] [])]"},
      {"{% <card title=\"Hi\" count={n + 1} wide {...extra}> %}x{% </card> %}",
       R"([(emit (<card> "title": "Hi" "count": (+ n 1) "wide": wide ...extra [(text "x")]))])"},
      {"{% <a> %}{% <b> %}{% </b> %}{% </a> %}", "[(emit (<a> [(emit (<b> []))]))]"},
      {"{% <card> %}{% block inner %}{% endblock %}{% </card> %}",
       "[(emit (<card> [(block inner [])]))]"},
      {"{# comment #}{% raw %}{{ x }}{% endraw %}", R"([(text "{{ x }}")])"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(parse_body(c.source), c.tree) << c.source;
}

TEST(ParseStatements, LoopFieldsInsideLoops) {
  // In a loop body `loop.index` is rewritten to the plain variable `__vexa_loop_index`, and `?.`
  // gives the same result. The subscript form `loop["index"]` is left alone, and an `if` in
  // between does not end the loop's scope. An unknown field is an error inside the loop body only.
  const Case cases[] = {
      {"{% for x in xs %}{{ loop.index }}{{ loop?.last }}{% endfor %}",
       "[(for x xs [(emit __vexa_loop_index) (emit __vexa_loop_last)] [])]"},
      // Only the step right after `loop` is a loop field.
      {"{% for x in xs %}{{ loop.index.first }}{% endfor %}",
       "[(for x xs [(emit (. __vexa_loop_index first))] [])]"},
      {"{% for x in xs %}{{ loop[\"index\"].first }}{% endfor %}",
       "[(for x xs [(emit (. ([] loop \"index\") first))] [])]"},
      {"{% for x in xs %}{% if a %}{{ loop.length }}{% endif %}{% endfor %}",
       "[(for x xs [(if a [(emit __vexa_loop_length)] [])] [])]"},
      // The else body is outside the loop.
      {"{% for x in xs %}{% else %}{{ loop.foo }}{% endfor %}",
       "[(for x xs [] [(emit (. loop foo))])]"},
      {"{% for x in xs %}{% else %}{{ loop.foo }}{% endfor %}",
       "[(for x xs [] [(emit (. loop foo))])]"},
      {"{% for x in xs %}{{ loop.foo }}{% endfor %}",
       "ERROR: Found invalid field of `loop`: foo. Only `index`, `index0`, `first`, `last` and "
       "`length` exist."},
  };
  for (const Case &c : cases)
    EXPECT_EQ(parse_body(c.source), c.tree) << c.source;
}

TEST(ParseStatements, ExtendsAndChildTopLevel) {
  auto child = parse_template(
      "t", "{# c #}\n{% extends \"base\" %}\n{% block a %}x{% endblock %}\n  ", Delimiters{});
  ASSERT_TRUE(child);
  EXPECT_EQ(child->parent, "base");
  // Neither the comment nor the `extends` tag leaves a node, so the line breaks after them remain
  // as two separate text nodes.
  EXPECT_EQ(parsing::dump(child->nodes),
            R"([(text "\n") (text "\n") (block a [(text "x")]) (text "\n  ")])");
  // Inside a block anything goes.
  EXPECT_TRUE(parse_template(
      "t", "{% extends \"b\" %}{% block a %}{{ x }}{% if y %}{% endif %}{% endblock %}",
      Delimiters{}));
}

TEST(ParseComponents, DefinitionFields) {
  auto parsed = parse_template("t",
                               "{% component ui.card(title: String = \"x\", @user, count = 3, "
                               "...rest) { \"kind\": \"block\", 2: true } %}body{% endcomponent %}",
                               Delimiters{});
  ASSERT_TRUE(parsed) << parsed.error().display();
  ASSERT_EQ(parsed->components.size(), 1u);
  // A definition goes to `components` and leaves nothing among the nodes to be rendered.
  EXPECT_TRUE(parsed->nodes.empty());
  const ComponentDefinition &definition = parsed->components[0];
  EXPECT_EQ(definition.name, "ui.card");
  std::string parameters;
  for (const auto &[name, parameter] : definition.parameters) {
    parameters += name + ":";
    parameters += parameter.type ? parameter_type_name(*parameter.type) : "-";
    parameters += parameter.default_value ? "=" + debug_value(*parameter.default_value) : "";
    parameters += parameter.implicit ? "@" : "";
    parameters += " ";
  }
  // Parameters come out by name, not in source order. `count` has no written type and takes
  // integer from its default, while `@user` has neither type nor default.
  EXPECT_EQ(parameters, "count:integer=3 title:string=\"x\" user:-@ ");
  EXPECT_EQ(definition.rest_parameter, "rest");
  ASSERT_EQ(definition.metadata.size(), 2u);
  EXPECT_EQ(definition.metadata.at("kind").as_string(), "block");
  // The metadata key was written as the integer 2 and is looked up as the string `"2"`.
  EXPECT_TRUE(definition.metadata.at("2").as_bool());
  EXPECT_EQ(parsing::dump(definition.body), R"([(text "body")])");
}

TEST(ParseComponents, DefaultsAndTypes) {
  // A missing type is inferred from the default, except that `none` gives no type. `none` is also
  // accepted for a declared integer, and type names ignore case, as `MAP` shows.
  const Case cases[] = {
      {"(a, )", "a:- "},
      {"()", ""},
      {"(a = -2, b = -1.5, c = none)", "a:integer=-2 b:float=-1.5 c:- "},
      {"(a: integer = none, b: number = 1.5, c: MAP = {})", "a:integer b:number=1.5 c:map={} "},
      {"(a = [1, [2, 3]], b = {\"k\": [true]})", "a:array=[1, [2, 3]] b:map={\"k\": [true]} "},
      {"(a: bool)", "a:bool "},
  };
  for (const Case &c : cases) {
    const std::string source = "{% component c" + std::string(c.source) + " %}{% endcomponent c %}";
    auto parsed = parse_template("t", source, Delimiters{});
    ASSERT_TRUE(parsed) << c.source << ": " << parsed.error().display();
    std::string parameters;
    for (const auto &[name, parameter] : parsed->components[0].parameters) {
      parameters += name + ":";
      parameters += parameter.type ? parameter_type_name(*parameter.type) : "-";
      // A `none` default prints like a missing one, so these rows cannot tell the two apart.
      parameters += parameter.default_value && !parameter.default_value->is(ValueKind::None)
                        ? "=" + debug_value(*parameter.default_value)
                        : "";
      parameters += " ";
    }
    EXPECT_EQ(parameters, c.tree) << c.source;
  }
}

} // namespace
} // namespace vexa
