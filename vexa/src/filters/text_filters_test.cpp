/*
 * Runs the text filters through whole templates and compares the rendered text. Each row holds a
 * template, its context, the expected output and, in some rows, a template name; an expected text
 * that starts with `error: ` stands for a failed render. Rows named `t.html` show the effect of
 * autoescaping, and with it whether a result was marked safe, while `t.txt` and unnamed rows print
 * text as it is.
 */
#include "vexa/include/testing/render_fixture.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using testing::expect_renders;

// Case mapping may change the length, as ß becomes SS, and `lower` picks ς for a sigma that ends a
// word. `title` starts a new word after a space, hyphen or underscore but not after an apostrophe,
// and unlike `lower` it ends ΣΣ in a plain σ.
TEST(TextFilters, Case) {
  expect_renders({
      {"{{ 'straße' | upper }}", "{}", "STRASSE"},
      {"{{ 'ΣΑΣ' | lower }} {{ 'ΟΔΟΣ ΣΑΣ.' | lower }}", "{}", "σας οδος σας."},
      {"{{ s | upper }}", R"({"s": "<b>" | safe})", "<B>", "t.html"},
      {"{{ s | lower }}", R"({"s": "<B>"})", "&lt;b&gt;", "t.html"},
      {"{{ 5 | upper }}", "{}",
       "error: Invalid type for the value, expected `string` but got `i64`"},
      {"{{ 'hELLO wORLD' | capitalize }}|{{ '' | capitalize }}|{{ 'ßa' | capitalize }}", "{}",
       "Hello world||SSa"},
      {"{{ 'hello world' | title }}|{{ \"o'neil's dog\" | title }}|{{ 'hello_world' | title }}",
       "{}", "Hello World|O'neil's Dog|Hello_World"},
      {"{{ 'ÉTÉ' | title }}|{{ 'hello world-wide' | title }}|{{ '1st place' | title }}", "{}",
       "Été|Hello World-Wide|1st Place"},
      {"{{ 'ΣΣ' | title }}", "{}", "Σσ"},
  });
}

// An empty `from` matches before each character and at the end, so `ab` becomes `-a-b-`. With a
// safe `to` under autoescaping, the input is escaped first and `<br>` goes in untouched; with no
// safe part the result stays normal and is escaped once on output.
TEST(TextFilters, TrimAndReplace) {
  expect_renders({
      {"[{{ '  a  ' | trim }}][{{ '\u3000a\t' | trim_start }}][{{ ' a ' | trim_end }}]", "{}",
       "[a][a\t][ a]"},
      {"{{ 'ababxab' | trim(pat='ab') }} {{ 'ababxab' | trim_start(pat='ab') }} "
       "{{ 'ababxab' | trim_end(pat='ab') }} {{ 'xy' | trim(pat='') }}",
       "{}", "x xab ababx xy"},
      {"{{ 'x' | trim(pat=1) }}", "{}",
       "error: Invalid type for the value, expected `&str` but got `i64`"},
      {"{{ 'aaa' | replace(from='a', to='b') }} {{ 'ab' | replace(from='', to='-') }}", "{}",
       "bbb -a-b-"},
      {"{{ 'a' | replace(from='a') }}", "{}", "error: Missing keyword argument `to`"},
      {"{{ 'a' | replace(to='a') }}", "{}", "error: Missing keyword argument `from`"},
      {"{{ 'a' | replace(from='a', to=1) }}", "{}",
       "error: Invalid type for the value, expected `string` but got `i64`"},
      {"{{ 'a<x' | replace(from='x', to=br) }}", R"({"br": "<br>" | safe})", "a&lt;<br>", "t.html"},
      {"{{ 'a<x' | replace(from='x', to=br) }}", R"({"br": "<br>" | safe})", "a<<br>", "t.txt"},
      {"{{ 'a<x' | replace(from='x', to='<') }}", "{}", "a&lt;&lt;", "t.html"},
  });
}

// Lengths count characters, not bytes: `hé` is two characters in three bytes. A text of exactly
// `length` characters gets no ending. `\r\n` gives one break, but `\n\r` gives two.
TEST(TextFilters, LengthsLinesAndWords) {
  expect_renders({
      {"{{ 'Hello world' | truncate(length=5) }}|{{ 'Hello world' | truncate(length=11) }}|"
       "{{ 'Hello world' | truncate(length=0) }}|{{ 'Hello world' | truncate(length=5, end='') }}",
       "{}", "Hello…|Hello world|…|Hello"},
      {"{{ 'héllo' | truncate(length=2, end='.') }}", "{}", "hé."},
      {"{{ 'x' | truncate }}", "{}", "error: Missing keyword argument `length`"},
      {"{{ 'x' | truncate(length=-1) }}", "{}", "error: Value `-1` is out of range for `usize`"},
      {"{{ 5 | truncate(length=1) }}", "{}",
       "error: Invalid type for the value, expected `&str` but got `i64`"},
      {"{{ 'one two\tthree\n' | wordcount }} {{ '' | wordcount }} {{ ' \u00a0 ' | wordcount }}",
       "{}", "3 0 0"},
      {"{{ 'a\r\nb\nc\rd' | newlines_to_br }}|{{ 'a\n\r' | newlines_to_br }}", "{}",
       "a<br>b<br>c<br>d|a<br><br>"},
  });
}

// By default the first line and blank lines get no indentation, and `\r\n` comes out as `\n`. In
// the width row the text itself has 3 characters, so the remaining 1000 show that a width of 2000
// is capped.
TEST(TextFilters, Indent) {
  expect_renders({
      {"{{ 'a\nb\n\nc' | indent }}", "{}", "a\n    b\n\n    c"},
      {"{{ 'a\nb\n\nc' | indent(blank=true) }}", "{}", "a\n    b\n    \n    c"},
      {"{{ 'a\nb' | indent(first=true, width=2) }}", "{}", "  a\n  b"},
      {"{{ 'a\r\nb\n' | indent(indentation='-', width=1) }}", "{}", "a\n-b\n"},
      {"{{ 'a\nb' | indent(indentation='ab') }}", "{}",
       "error: The `indentation` argument must contain exactly one character"},
      {"{{ ('a\nb' | indent(width=2000) | length) - 3 }}", "{}", "1000"},
      {"{{ 'a\nb' | indent(first=1) }}", "{}",
       "error: Invalid type for the value, expected `bool` but got `i64`"},
      {"{{ '<\n<' | indent(indentation=dot, width=1) }}", R"({"dot": "." | safe})", "&lt;\n.&lt;",
       "t.html"},
  });
}

// Both 1 and -1 count as singular, while 0 takes the plural. `escape_html` returns a normal
// string, so `t.html` escapes it a second time into `&amp;lt;`; `escape` returns a safe one and
// leaves safe input alone. `str` drops the safe mark, so `<b>` is escaped again.
TEST(TextFilters, PluralizeEscapeSafeStr) {
  expect_renders({
      {"[{{ 1 | pluralize }}][{{ 0 | pluralize }}][{{ -1 | pluralize(singular='y') }}]"
       "[{{ 2 | pluralize(singular='y', plural='ies') }}]",
       "{}", "[][s][y][ies]"},
      {"{{ 1.0 | pluralize }}", "{}", "error: pluralize filter requires an integer, got `f64`"},
      {"{{ 1 | pluralize(plural=2) }}", "{}",
       "error: Invalid type for the value, expected `&str` but got `i64`"},
      {R"({{ "<a href='x'>&</a>" | escape_html }})", "{}",
       "&lt;a href=&#39;x&#39;&gt;&amp;&lt;/a&gt;"},
      {R"({{ "'\"<&>" | escape_xml }})", "{}", "&apos;&quot;&lt;&amp;&gt;"},
      {"{{ '<b>' | escape_html }}", "{}", "&amp;lt;b&amp;gt;", "t.html"},
      {"{{ '<b>' | escape }}", "{}", "&lt;b&gt;", "t.html"},
      {"{{ '<b>' | escape }}", "{}", "&lt;b&gt;", "t.txt"},
      {"{{ s | escape }}", R"({"s": "<b>" | safe})", "<b>", "t.html"},
      {"{{ 5 | safe }}|{{ none | safe }}|{{ [1, '<'] | safe }}", "{}", "5||[1, \"<\"]", "t.html"},
      {"{{ s | str }}", R"({"s": "<b>" | safe})", "&lt;b&gt;", "t.html"},
      {"{{ [1, 'a'] | str }}", "{}", "[1, &quot;a&quot;]", "t.html"},
  });
}

} // namespace
} // namespace vexa
