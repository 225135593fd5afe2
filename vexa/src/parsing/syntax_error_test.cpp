/*
 * Checks the message, position and notes of the errors that `parse_template` returns for broken
 * templates. One helper parses a source and flattens the report into a line of text, and three
 * tables compare that line for tags, expressions and components; a last test covers errors raised
 * by the lexer. Lines count from one and columns from zero, and the end column is one past the
 * last character. Many messages close with a full stop, so `expected ,.` means that a comma was
 * expected.
 */
#include "vexa/src/parsing/parser.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// "message @ line:col-line:col", then each note as " | label @ line:col".
std::string failure(std::string_view source) {
  auto parsed = parse_template("t", source, Delimiters{});
  // A source that is accepted yields this word, which matches no row, so a check that stops firing
  // fails the test instead of passing unseen.
  if (parsed)
    return "parsed";
  const ReportError &report = *parsed.error().report();
  // Gives the start of a span only; the main span's end is added separately, and notes print no
  // end.
  const auto at = [](const Span &s) {
    return std::to_string(s.start_line) + ":" + std::to_string(s.start_col);
  };
  std::string out = report.message + " @ " + at(report.span) + "-" +
                    std::to_string(report.span.end_line) + ":" +
                    std::to_string(report.span.end_col);
  // Notes follow in report order, so a row fixes their number and sequence as well as their text.
  for (const Note &note : report.notes)
    out += " | " + note.label + " @ " + at(note.span);
  return out;
}

struct FailureCase {
  std::string_view source;
  std::string_view failure;
};

// A closing or branch tag is known only where its opener waits for it. A lone `endif`, an `elif`
// after `else` and an `endfor` inside a block are therefore all unknown tags. When the input runs
// out, the span is empty and sits at the end of the source: `{% if a %}` has ten characters, so
// the error is at 1:10-1:10.
TEST(SyntaxErrors, TagsTable) {
  // Spans start at the offending word, not at the `{%` before it. The `set x y` row is different:
  // it reports the name `x` at column 7, not the stray `y`. A `set` block or component body cuts
  // off `break` and `continue` from the loop around it, and the else branch of a `for` does not
  // count as inside the loop. `extends` is allowed once, at top level and ahead of other tags.
  // Block names are unique in the whole template, so a block nested in another of the same name is
  // rejected too. Nesting errors add a note that points at the enclosing tag.
  const FailureCase cases[] = {
      {"{% endif %}", "Unknown tag @ 1:3-1:8"},
      {"{% </card> %}", "Unknown tag @ 1:3-1:5"},
      {"{% 'x' %}", "Unknown tag @ 1:3-1:6"},
      {"{% if a %}1{% else %}2{% elif b %}3{% endif %}", "Unknown tag @ 1:25-1:29"},
      {"{% if a b %}{% endif %}", "Found identifier but expected %}. @ 1:8-1:9"},
      {"{% if a %}", "Unexpected end of input @ 1:10-1:10"},
      {"x {%", "Unexpected end of input @ 1:4-1:4"},
      {"{% for loop in xs %}{% endfor %}",
       "loop is a reserved keyword of Vexa, it cannot be used as a loop variable. @ 1:7-1:11"},
      {"{% for 1 in xs %}", "Found integer but expected identifier. @ 1:7-1:8"},
      {"{% for a, b of xs %}", "Found identifier but expected in. @ 1:12-1:14"},
      {"{% for x in xs %}{% else %}{% break %}{% endfor %}",
       "break can only be used in a for loop @ 1:30-1:35"},
      {"{% continue %}", "continue can only be used in a for loop @ 1:3-1:11"},
      {"{% for x in xs %}{% set y %}{% continue %}{% endset %}{% endfor %}",
       "`continue` cannot be used inside a `set` block @ 1:31-1:39 | the `set` block starts here "
       "@ 1:20"},
      {"{% for x in xs %}{% <c> %}{% break %}{% </c> %}{% endfor %}",
       "`break` cannot be used inside a component body @ 1:29-1:34 | the component body starts "
       "here @ 1:20"},
      {"{% set x y %}", "Invalid syntax for `set`: expecting an `=` followed by an expression or a "
                        "`%}}` @ 1:7-1:8"},
      {"{% set none = 1 %}",
       "none is a reserved keyword of Vexa, it cannot be assigned to. @ 1:7-1:11"},
      {"{% set_global 3 = 1 %}", "Found integer but expected identifier. @ 1:14-1:15"},
      {"{% include name %}", "Found identifier but expected string. @ 1:11-1:15"},
      {"{% extends a %}", "Found identifier but expected string. @ 1:11-1:12"},
      {"{% extends \"a\" %}{% extends \"b\" %}", "Template is already extending `a` @ 1:28-1:31"},
      {"{% set y = 1 %}{% extends \"a\" %}",
       "`extends` needs to be the first tag of the template @ 1:26-1:29"},
      {"{% block b %}{% extends \"a\" %}{% endblock %}",
       "`extends` cannot be nested in other tags. @ 1:24-1:27 | the block starts here @ 1:3"},
      {"{% block a %}x{% endblock b %}",
       "block was named `a` in the opening tag, found `b` as name in the end tag @ 1:26-1:27"},
      {"{% for x in xs %}{% block a %}{% endblock %}{% endfor %}",
       "Blocks cannot be written inside a for loop. @ 1:20-1:25 | the for loop starts here @ 1:3"},
      {"{% block a %}{% block a %}{% endblock %}{% endblock %}",
       "Template already contains a block named `a` @ 1:22-1:23"},
      {"{% block a %}{% endfor %}{% endblock %}", "Unknown tag @ 1:16-1:22"},
      {"{% block a %}", "Unexpected end of input @ 1:13-1:13"},
      {"{% block 1 %}", "Found integer but expected identifier. @ 1:9-1:10"},
      {"{% filter 1 %}", "Found integer but expected identifier. @ 1:10-1:11"},
      {"{% filter f x %}", "Found identifier but expected %}. @ 1:12-1:13"},
      {"{{ x ]", "Found `]` but expected }}. @ 1:5-1:6"},
  };
  for (const FailureCase &c : cases)
    EXPECT_EQ(failure(c.source), c.failure) << c.source;
}

// A missing operand is reported at the token found in its place, with the list of tokens that can
// start an expression. Slices show the limit of what may be left out: `x[1:2:]` fails because a
// second colon needs a step. `{{ x` fails here in the parser, since the lexer just ends its stream
// inside an unclosed tag.
TEST(SyntaxErrors, ExpressionsTable) {
  // After `~` a signed number is fine but `-b` is not, and the span covers the operand `b` at
  // column 8, not the minus. A call must be the first element of a chain, and `.y` cannot follow
  // it. The array limit counts through maps: in `[{"k": [[1]]}]` the third bracket, at column 11,
  // is refused although a map lies in between. A `for` makes a comprehension only after the first
  // element, so `[1, x for x in b]` asks for a comma. Map keys are plain string, integer or bool
  // literals, which rules out `-1`.
  const FailureCase cases[] = {
      {"{{ }}", "Found `}}` but expected one of: integer, float, string, bool, ident, `-`, `not`, "
                "`<`, `{`, `[` or `(` @ 1:3-1:5"},
      {"{{ 1 + }}", "Found `}}` but expected one of: integer, float, string, bool, ident, `-`, "
                    "`not`, `<`, `{`, `[` or `(` @ 1:7-1:9"},
      {"{{ --5 }}", "`-` and `not` cannot be used consecutively. @ 1:4-1:5"},
      {"{{ not not x }}", "`-` and `not` cannot be used consecutively. @ 1:7-1:10"},
      {"{{ not -x }}", "`-` and `not` cannot be used consecutively. @ 1:7-1:8"},
      {"{{ < 2 }}", "Found `<` but expected identifier after it for component call. Use `<` for "
                    "comparisons in proper context. @ 1:3-1:4"},
      {"{{ (a }}", "Found `}}` but expected ). @ 1:6-1:8"},
      {"{{ a not b }}", "`not` is only valid here as part of `not in` @ 1:5-1:8"},
      {"{{ a not }}", "`not` is only valid here as part of `not in` @ 1:5-1:8"},
      {"{{ x is 3 }}", "Found integer but expected identifier. @ 1:8-1:9"},
      {"{{ x | 3 }}", "Found integer but expected identifier. @ 1:7-1:8"},
      {"{{ x | f(1) }}", "Found integer but expected identifier. @ 1:9-1:10"},
      {"{{ f(1) }}", "Found integer but expected identifier. @ 1:5-1:6"},
      {"{{ a if b }}", "Found `}}` but expected else. @ 1:10-1:12"},
      {"{{ a ~ -b }}", "`-` is not allowed after `~` @ 1:8-1:9"},
      {"{{ a ~ not b }}", "`not` is not allowed after `~` @ 1:11-1:12"},
      {"{{ a b }}", "Found identifier but expected }}. @ 1:5-1:6"},
      {"{{ a.b(c=1) }}",
       "Function calls are only allowed at the first element of a chain @ 1:5-1:6"},
      {"{{ a[0](x=1) }}",
       "Function calls are only allowed at the first element of a chain @ 1:6-1:7"},
      {"{{ f(x=1).y }}", "Found `.` but expected }}. @ 1:9-1:10"},
      {"{{ a.1 }}", "Found integer but expected identifier. @ 1:5-1:6"},
      {"{{ f(a=1, a=2) }}",
       "Keyword argument `a` is defined more than once @ 1:10-1:11 | first defined here @ 1:5"},
      {"{{ f(a 1) }}", "Found integer but expected =. @ 1:7-1:8"},
      {"{{ f(a=1 b=2) }}", "Found identifier but expected ,. @ 1:9-1:10"},
      {"{{ x[1:2:] }}", "Found `]` but expected one of: integer, float, string, bool, ident, `-`, "
                        "`not`, `<`, `{`, `[` or `(` @ 1:9-1:10"},
      {"{{ a[] }}", "Found `]` but expected one of: integer, float, string, bool, ident, `-`, "
                    "`not`, `<`, `{`, `[` or `(` @ 1:5-1:6"},
      {"{{ a[1 }}", "Found `}}` but expected ]. @ 1:7-1:9"},
      {"{{ [1 2] }}", "Found integer but expected ,. @ 1:6-1:7"},
      {"{{ [{\"k\": [[1]]}] }}", "Arrays can have a maximum of 2 dimensions. @ 1:11-1:12"},
      {"{{ [x for loop in y] }}", "loop is a reserved keyword of Vexa, it cannot be used as a list "
                                  "comprehension variable. @ 1:10-1:14"},
      {"{{ [x for x of y] }}", "Found identifier but expected in. @ 1:12-1:14"},
      {"{{ [x for x in a for y in b] }}",
       "List comprehensions support only a single `for` clause. @ 1:17-1:20"},
      {"{{ [x for x in a if x for y in b] }}",
       "List comprehensions support only a single `for` clause. @ 1:22-1:25"},
      {"{{ [x for x in a b] }}", "Found identifier but expected ]. @ 1:17-1:18"},
      {"{{ [1, x for x in b] }}", "Found identifier but expected ,. @ 1:9-1:12"},
      {"{{ {a: 1} }}", "Found identifier but expected `...`, a string, an integer or a bool. @ "
                       "1:4-1:5"},
      {"{{ {1.5: 1} }}", "Found float but expected `...`, a string, an integer or a bool. @ "
                         "1:4-1:7"},
      {"{{ {-1: 1} }}", "Found `-` but expected `...`, a string, an integer or a bool. @ 1:4-1:5"},
      {"{{ {\"a\" 1} }}", "Found integer but expected :. @ 1:8-1:9"},
      {"{{ x", "Unexpected end of input @ 1:4-1:4"},
  };
  for (const FailureCase &c : cases)
    EXPECT_EQ(failure(c.source), c.failure) << c.source;
}

// Defaults and metadata must be literal. When a variable hides inside an array or map, the span
// covers the whole collection: `[x]` is reported as 1:19-1:22. A default must also fit the
// declared type. `body` is refused as the name of a normal or a rest parameter, because the body
// content uses it. A rest parameter comes last, takes no `@` and may not repeat an earlier name.
// Definitions are allowed at top level only, and a second one with the same name gets a note
// pointing at the first.
TEST(SyntaxErrors, ComponentsTable) {
  // The two call forms do not mix: `<card>` with a body is rejected in `{{ }}`, and the
  // self-closing `<card />` in `{% %}`. Attribute values are a quoted string or an expression in
  // braces, so `x=1` fails. A closing tag is matched against the innermost open component, which
  // is why `</a>` is compared with `b`. An unclosed component is reported at the last token read,
  // here the `x` at column 12, not at an empty span after the end.
  const FailureCase cases[] = {
      {"{% component card %}", "Found `%}` but expected (. @ 1:18-1:20"},
      {"{% component card(a b) %}", "Found identifier but expected ,. @ 1:20-1:21"},
      {"{% component c(a: int) %}", "Found int but the only types allowed are: string, bool, "
                                    "integer, float, number, array, map and bytes @ 1:18-1:21"},
      {"{% component c(a: 3) %}", "Found integer but the only types allowed are: string, bool, "
                                  "integer, float, number, bytes, array and map @ 1:18-1:19"},
      {"{% component c(a: integer = \"x\") %}",
       "Default value for `a` has type `string` but the argument has type `integer` @ 1:28-1:31"},
      {"{% component c(a = -x) %}",
       "Found identifier but `-` can only be followed by an integer or a float @ 1:20-1:21"},
      {"{% component c(a = x) %}",
       "Found identifier but component default arguments can only be "
       "one of: string, bool, integer, float, array or map @ 1:19-1:20"},
      {"{% component c(a = [x]) %}",
       "Invalid default argument: this array should only contain literal values. @ 1:19-1:22"},
      {"{% component c(a = [y for y in z]) %}",
       "Invalid default argument: this array should only contain literal values. @ 1:19-1:33"},
      {"{% component c(a = {\"k\": x}) %}",
       "Invalid default argument: this map should only contain literal values. @ 1:19-1:27"},
      {"{% component c() {\"k\": x} %}",
       "Invalid component metadata: this map should only contain literal values. @ 1:17-1:25"},
      {"{% component c(body) %}",
       "The name `body` is reserved for component body content. @ 1:15-1:19"},
      {"{% component c(...body) %}",
       "The name `body` is reserved for component body content. @ 1:18-1:22"},
      {"{% component c(a, ...a) %}",
       "Rest parameter `a` conflicts with an existing parameter. @ 1:21-1:22"},
      {"{% component c(...a, b) %}",
       "Rest parameter must be the last parameter in component definition. @ 1:18-1:19"},
      {"{% component c(@...rest) %}", "Found `...` but expected identifier. @ 1:16-1:19"},
      {"{% component c(a, a) %}",
       "Component argument `a` is defined more than once @ 1:18-1:19 | first defined here @ 1:15"},
      {"{% component card() %}{% endcomponent %}{% component card() %}",
       "Template already contains a component named `card` @ 1:53-1:57 | first defined here @ "
       "1:13"},
      {"{% if x %}{% component c() %}{% endcomponent %}{% endif %}",
       "Component definitions cannot be written in another tag. @ 1:13-1:22 | the if statement "
       "starts here @ 1:3"},
      {"{% <c> %}{% component d() %}{% endcomponent %}{% </c> %}",
       "Component definitions cannot be written in another tag. @ 1:12-1:21 | the component body "
       "starts here @ 1:3"},
      {"{% component card() %}{% endcomponent other %}",
       "component was named `card` in the opening tag, found `other` as name in the end tag @ "
       "1:38-1:43"},
      {"{% component c() %}{% block b %}{% endblock %}{% endcomponent %}",
       "Blocks cannot be written inside a component definition. @ 1:22-1:27 | the component "
       "definition starts here @ 1:3"},
      {"{% < %}", "Found `<` but expected identifier after it for XML component call. @ 1:3-1:4"},
      {"{{ <card> }}", "Components with body content must use tag syntax: {% <component()> "
                       "%}...{% </component> %} @ 1:8-1:9"},
      {"{{ <card x=1 /> }}", "Expected \"string\" or {expression} but found integer @ 1:11-1:12"},
      {"{{ <card x /x> }}", "Found identifier but expected >. @ 1:12-1:13"},
      {"{{ <card 1 /> }}", "Found integer but expected `/` or `>` @ 1:9-1:10"},
      {"{% <card /> %}", "Found `/` but expected >. @ 1:9-1:10"},
      {"{% <card> %}x", "Unclosed component 'card' @ 1:12-1:13"},
      {"{% <a> %}{% <b> %}{% </a> %}{% </b> %}",
       "Closing tag 'a' doesn't match opening tag 'b' @ 1:23-1:24"},
      {"{% <card {x} %}", "Found identifier but expected .... @ 1:10-1:11"},
      {"{% <card a={x %}", "Found `%}` but expected }. @ 1:14-1:16"},
  };
  for (const FailureCase &c : cases)
    EXPECT_EQ(failure(c.source), c.failure) << c.source;
}

TEST(SyntaxErrors, LexerErrorsPassThroughUnchanged) {
  // The unclosed quote is an empty span at column 6, just as the lexer reports it.
  EXPECT_EQ(failure("{% if 'a %}{% endif %}"),
            "String opened with `'` is missing its closing `'` @ 1:6-1:6");
  // The `$` stands where a type name is expected, yet the lexer's own message comes through and
  // not the parser's list of allowed types.
  EXPECT_EQ(failure("{% component c(a: $) %}"), "Unexpected character @ 1:18-1:18");
}

} // namespace
} // namespace vexa
