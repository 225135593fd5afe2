/*
 * Renders small templates and compares the whole output or the whole error message. A case holds
 * the template, its context, the expected text and, where escaping matters, a template name. An
 * expected text that starts with "error: " stands for a failed render. The contexts accept more
 * than JSON, such as bool and integer keys or a string marked safe. Many cases pin exact wording,
 * so a changed message shows up here.
 */
#include "vexa/include/testing/render_fixture.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

void run_cases(std::initializer_list<testing::RenderCase> cases) {
  testing::expect_renders(cases);
}

// The template name decides on escaping: .html, .htm and .xml escape, while .txt and the
// upper-case .HTML do not, and neither do the cases without a name.
TEST(Interpreter, OutputAndAutoescape) {
  // An array is formatted first and then escaped as one text, so the quotes around its strings
  // become &quot; too. Joining two safe strings with ~ gives a normal string, which is why the
  // last case is escaped. A none prints as nothing, even inside an array, and a map prints in key
  // order, with a ahead of b.
  run_cases({
      {"Hello {{ name }}!", R"({"name": "<b>"})", "Hello &lt;b&gt;!", "t.html"},
      {"Hello {{ name }}!", R"({"name": "<b>"})", "Hello <b>!", "t.txt"},
      {"Hello {{ name }}!", R"({"name": "<b>"})", "Hello <b>!", "t.HTML"},
      {"{{ name | safe }}", R"({"name": "<b>"})", "<b>", "t.html"},
      {R"({{ "<b>" }})", "{}", "&lt;b&gt;", "t.xml"},
      {R"({{ ["<"] }})", "{}", "[&quot;&lt;&quot;]", "t.htm"},
      {R"({{ [1, "a", none] }})", "{}", R"([1, "a", ])"},
      {R"({{ {"b": 1, "a": true} }})", "{}", R"({"a": true, "b": 1})"},
      {"{{ 1.0 }} {{ 100000000000000000000.0 }} {{ none }} {{ true }}", "{}", "1.0 1e20  true"},
      {R"({{ "a" ~ "b" | safe }})", "{}", "ab", "t.html"},
      {R"({% set s = "<i>" | safe %}{{ s ~ s }})", "{}", "&lt;i&gt;&lt;i&gt;", "t.html"},
  });
}

// A missing name or last field is accepted in a condition or a test, but it fails when it is
// written or when a further field is read from it. With ?. an undefined or none value on the left
// gives undefined instead.
TEST(Interpreter, PathsAndOptionalChaining) {
  // The messages list the available names in sorted order: the context gives b before a and the
  // error says a, b, c, with the variable from set among them. A variable that was set to an
  // undefined value gets a message of its own, and the keys true and 1 stay two separate entries.
  run_cases({
      {"{{ page.title }}", R"({"page": {"title": "T"}})", "T"},
      {"{% if page.missing %}y{% else %}n{% endif %}", R"({"page": {}})", "n"},
      {"{% if missing %}y{% else %}n{% endif %}", "{}", "n"},
      {"{{ items[9]?.title is undefined }}", R"({"items": [1]})", "true"},
      {"{{ page?.a?.b is undefined }}", R"({"page": none})", "true"},
      {"{{ page.a?.b is undefined }}", R"({"page": {"a": none}})", "true"},
      {"{{ m[true] }}{{ m[1] }}", R"({"m": {true: "t", 1: "one"}})", "tone"},
      {"{{ items[5] }}", R"({"items": [1]})",
       "error: Tried to render a variable that is undefined"},
      {"{{ items[9].title }}", R"({"items": [1]})", "error: Field `title` is not defined"},
      {"{{ page.nope }}", R"({"page": {"title": 1, "id": 2}})",
       "error: Field `nope` is not defined. Available fields: id, title"},
      {"{{ missing.title }}", R"({"a": 1, "b": 2})",
       "error: Variable `missing` is not defined. Available variables: a, b"},
      {"{% set c = 3 %}{{ missing }}", R"({"b": 1, "a": 2})",
       "error: Variable `missing` is not defined. Available variables: a, b, c"},
      {"{{ missing }}", "{}", "error: Variable `missing` is not defined."},
      {"{% set y = nothing %}{{ y.z }}", "{}",
       "error: Variable `y` exists but its value is undefined"},
  });
}

// Positions count characters, so index 1 of "héllo" is the whole é although it takes two bytes. A
// position outside gives undefined, but 1.0 is refused as an index even though it is a whole
// number.
TEST(Interpreter, Slicing) {
  // In [1, 2][5:0:-1] the start is clamped to 1 and the stop 0 is exclusive, which leaves [2]. In
  // "héllo"[::-2] the positions are 4, 2 and 0, which spell olh. The last case shows that
  // characters and slices of a safe string remain safe, since < and > come out unescaped.
  run_cases({
      {R"({{ "héllo"[1] }}{{ "abc"[-1] }})", "{}", "éc"},
      {R"({{ "abc"[3] is undefined }} {{ [1, 2][-3] is undefined }})", "{}", "true true"},
      {R"({{ "abc"[1.0] }})", "{}", "error: String index must be an integer, got `f64`."},
      {"{{ m[[1]] }}", R"({"m": {}})",
       "error: Map keys must be strings, integers, or bools, got `array`."},
      {"{{ [1, 2, 3, 4][::-1] }} {{ [1, 2, 3, 4][1:-1] }} {{ [1, 2][5:0:-1] }}", "{}",
       "[4, 3, 2, 1] [2, 3] [2]"},
      {R"({{ "abcdef"[10:] }}|{{ "abcdef"[1:4] }}|{{ "héllo"[::-2] }})", "{}", "|bcd|olh"},
      {"{{ [1, 2][::0] }}", "{}", "error: Slicing step cannot be 0"},
      {"{{ 5[1:] }}", "{}", "error: Slicing can only be used on arrays or strings, not on `i64`."},
      {"{{ x[1:] }}", "{}", "error: Cannot slice an undefined value"},
      {"{{ [1][x:] }}", "{}", "error: Slice start is undefined"},
      {"{{ [1][:1.5] }}", "{}", "error: Slice end must be an integer, got `f64`"},
      {"{{ x?[1:] is undefined }}", "{}", "true"},
      {"{{ x[0] }}", "{}", "error: Cannot index into an undefined value"},
      {"{{ [1][x] }}", "{}", "error: Index expression is undefined"},
      {R"({{ s[0] }}{{ s[1:] }})", R"({"s": "<>" | safe})", "<>", "t.html"},
  });
}

// The else part depends on whether an element was taken, so a break in the first round still skips
// it. A string's loop.length is its number of characters, 5 for "héllo", and a map is walked in
// key order with the integer 3 ahead of the strings.
TEST(Interpreter, Loops) {
  // Inside a comprehension, loop still means the enclosing for loop, hence [1, 1][2, 2]. A set in
  // the body lasts for one round: y is defined in the first round and gone in the second, and the
  // outer x keeps its 1. set_global outlives the loop. __vexa_context contains z, which set wrote
  // in the body, but not the loop variable i.
  run_cases({
      {"{% for x in [] %}a{% else %}b{% endfor %}", "{}", "b"},
      {"{% for x in [1] %}a{% else %}b{% endfor %}", "{}", "a"},
      {"{% for x in [1, 2] %}{% break %}{% else %}b{% endfor %}", "{}", ""},
      {"{% for x in [1, 2, 3] %}{% if x == 2 %}{% continue %}{% endif %}{{ x }}{% endfor %}", "{}",
       "13"},
      {"{% for x in [1, 2, 3] %}{% if x == 2 %}{% break %}{% endif %}{{ x }}{% endfor %}", "{}",
       "1"},
      {"{% for x in [1, 2, 3] %}{{ loop.index }}{{ loop.index0 }}{{ loop.first }}{{ loop.last }}"
       "{{ loop.length }} {% endfor %}",
       "{}", "10truefalse3 21falsefalse3 32falsetrue3 "},
      {"{% for x in [7] %}{{ loop.first }}{{ loop.last }}{% endfor %}", "{}", "truetrue"},
      {"{% for c in 'héllo' %}{{ c }}.{{ loop.length }} {% endfor %}", "{}",
       "h.5 é.5 l.5 l.5 o.5 "},
      {"{% for k, v in m %}{{ k }}={{ v }};{% endfor %}", R"({"m": {"b": 2, "a": 1, 3: "c"}})",
       "3=c;a=1;b=2;"},
      {"{% for v in m %}{{ v }}{% endfor %}", R"({"m": {"a": 1}})", "1"},
      {"{% for k, v in [1, 2] %}{% endfor %}", "{}",
       "error: Key/value iteration is not possible on type `array`, only on maps."},
      {"{% for x in true %}{% endfor %}", "{}", "error: Iteration not possible on type `bool`"},
      {"{% for a in [1, 2] %}{{ [loop.index for b in [0, 0]] }}{% endfor %}", "{}", "[1, 1][2, 2]"},
      {"{{ [x * 2 for x in [1, 2, 3] if x != 2] }}", "{}", "[2, 6]"},
      {"{% set x = 1 %}{% for i in [1, 2] %}{% set x = i %}{% endfor %}{{ x }}", "{}", "1"},
      {"{% for x in [1, 2] %}{% set x = 5 %}{{ x }}{% endfor %}", "{}", "55"},
      {"{% for i in [1, 2] %}{% if i == 1 %}{% set y = 9 %}{% endif %}{{ y is defined }}{% endfor "
       "%}",
       "{}", "truefalse"},
      {"{% for i in [1, 2] %}{% set_global g = i %}{% endfor %}{{ g }}", "{}", "2"},
      {"{% for i in [1] %}{% set z = 3 %}{{ __vexa_context.z }}{{ __vexa_context.i is undefined }}"
       "{% endfor %}",
       "{}", "3true"},
  });
}

// Captured text is escaped while it is written and then marked safe, so in t.html the < becomes
// &lt; once and the literal tags remain. In t.txt nothing is escaped.
TEST(Interpreter, SetsAndCaptures) {
  // Later entries of a map replace earlier ones, whether they are written out or spread: with k
  // set to 1 before ...n the result is n's 0, and with k after the spread it is 1. The ~ operator
  // takes an undefined operand as empty text and formats other kinds, so [1] ~ '' is the text [1].
  run_cases({
      {"{% set x %}<b>{{ '<' }}</b>{% endset %}{{ x }}", "{}", "<b>&lt;</b>", "t.html"},
      {"{% set x %}<b>{{ '<' }}</b>{% endset %}{{ x }}", "{}", "<b><</b>", "t.txt"},
      {"{% set x | upper %}ab{% endset %}{{ x }}", "{}", "AB"},
      {"{% filter upper %}ab{{ 'c' }}{% endfilter %}", "{}", "ABC"},
      {R"({% set m = {"k": 1, "k": 2} %}{{ m.k }})", "{}", "2"},
      {R"({% set m = {...n, "k": 1} %}{{ m.k }})", R"({"n": {"k": 0}})", "1"},
      {R"({% set m = {"k": 1, ...n} %}{{ m.k }}{{ m.j }})", R"({"n": {"k": 0, "j": 5}})", "05"},
      {R"({{ {...[1]} }})", "{}", "error: Spread operator requires a map, found `array`"},
      {R"({{ [0, ...xs, 4] }})", R"({"xs": [1, 2]})", "[0, 1, 2, 4]"},
      {R"({{ [...1] }})", "{}", "error: Spread operator requires an array, found `i64`"},
      {"{{ missing ~ 'x' }}{{ [1] ~ '' }}{{ 'a' ~ 1 }}", "{}", "x[1]a1"},
  });
}

// Integer // and % keep the remainder from going negative whatever the signs are: -7 // -2 is 4
// because -2 * 4 + 1 is -7, and 7 // -2 is -3 with remainder 1. The / operator gives a float even
// when it divides evenly, so 4 / 2 is 2.0.
TEST(Interpreter, Operators) {
  // The largest signed 128-bit integer is 2 ** 127 - 1, so 2 ** 127 fails, and so does 2 ** 126 *
  // 2, while 2 ** 126 itself is printed in the message. The exponent 4294967296 is one more than a
  // u32 holds. Equality and in treat 1 and 1.0 as equal, but ordering a number against a string is
  // an error. The operators and and or give back one of their operands, so 0 or 'x' is x.
  run_cases({
      {"{{ 1 + 2 }} {{ 1 + 2.0 }} {{ 7 / 2 }} {{ 4 / 2 }}", "{}", "3 3.0 3.5 2.0"},
      {"{{ 7 // 2 }} {{ -7 // 2 }} {{ 7 // -2 }} {{ -7 // -2 }}", "{}", "3 -4 -3 4"},
      {"{{ 7 % -2 }} {{ -7 % 2 }} {{ 7.5 // 2 }} {{ -7.5 % 2 }}", "{}", "1 1 3.0 0.5"},
      {"{{ 2 ** 10 }} {{ 2 ** -1 }} {{ 0 ** 0 }} {{ -(2.0) }}", "{}", "1024 0.5 1 -2.0"},
      {"{{ 1 + 'a' }}", "{}",
       "error: `+` requires both operands to be numbers, found `i64` and `string`"},
      {"{{ 'a' + true }}", "{}",
       "error: `+` requires both operands to be numbers, found `string` and `bool`"},
      {"{{ 'a' * 2 }}", "{}", "error: Math operations can only be done on numbers, found `string`"},
      {"{{ 2 * 'a' }}", "{}", "error: Math operations can only be done on numbers, found `string`"},
      {"{{ 10 / 0 }}", "{}", "error: Cannot divide by 0"},
      {"{{ 1 // 0 }}", "{}", "error: Cannot divide by 0"},
      {"{{ 1 % 0 }}", "{}", "error: Cannot divide by 0"},
      {"{{ 1.5 / 0.0 }}", "{}", "error: Cannot divide by 0"},
      {"{{ 2 ** 127 }}", "{}", "error: Unable to perform 2 ** 127"},
      {"{{ 2 ** 4294967296 }}", "{}",
       "error: Exponent 4294967296 is out of range for integer ** (must fit in u32)"},
      {"{{ 2 ** 126 * 2 }}", "{}",
       "error: Unable to perform 85070591730234615865843651857942052864 * 2"},
      {"{{ -('a') }}", "{}", "error: Only numbers can be negated. This is a `string`"},
      {"{{ 'ell' in 'hello' }} {{ '' in 'x' }} {{ 1 in '1' }} {{ 2 in [1, 2] }} {{ 1 in [1.0] }}",
       "{}", "true true false true true"},
      {"{{ 'a' in {'a': 1} }} {{ 1.5 in {'a': 1} }} {{ 'b' not in {'a': 1} }}", "{}",
       "true false true"},
      {"{{ 1 in true }}", "{}",
       "error: `in` cannot be used on a container of type `bool`. It can only be used on arrays, "
       "strings and map/structs"},
      {"{{ 'a' < 'b' }} {{ [1, 2] < [1, 3] }} {{ 1 == 1.0 }} {{ 1 != 1 }}", "{}",
       "true true true false"},
      {"{{ 1 < 'a' }}", "{}", "error: Cannot compare `i64` with `string`"},
      {"{{ {} < {} }}", "{}", "error: Cannot compare `map/struct` with `map/struct`"},
      {"{{ not 0 }} {{ not 'a' }} {{ 0 or 'x' }} {{ 1 and 0 }} {{ 'y' if 0 else 'n' }}", "{}",
       "true false x 0 n"},
  });
}

} // namespace
} // namespace vexa
