/*
 * Runs the filters through whole templates and compares the rendered text, so argument reading and
 * printing are covered along with the filters themselves. A row holds a template, the values it
 * can use and the expected output; an optional fourth entry names the template, and the rows named
 * t.html expect escaped output. A failing filter shows up as text that begins with "error: ". The
 * last test also takes in filters over text and numbers, to pin their messages for wrong input.
 */
#include "vexa/include/testing/render_fixture.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using testing::expect_renders;

TEST(CollectionFilters, PickingElements) {
  // Indexes count from zero, so n=1 picks the second element and n=2 on two elements gives none. A
  // float is accepted as an index when it is whole: 1.0 works, 1.5 is a type error and -1 a range
  // error. The unique row shows that 1 and 1.0 are equal across number kinds while '1' stays
  // separate.
  expect_renders({
      {"{{ [3, 1, 2] | first }} {{ [3, 1, 2] | last }} {{ [] | first is none }} "
       "{{ [] | last is none }}",
       "{}", "3 2 true true"},
      {"{{ [1, 2] | nth(n=1) }} {{ [1, 2] | nth(n=2) is none }} {{ [1, 2] | nth(n=1.0) }}", "{}",
       "2 true 2"},
      {"{{ [1] | nth }}", "{}", "error: Missing keyword argument `n`"},
      {"{{ [1] | nth(n=-1) }}", "{}", "error: Value `-1` is out of range for `usize`"},
      {"{{ [1] | nth(n=1.5) }}", "{}",
       "error: Invalid type for the value, expected `usize` but got `f64`"},
      {"{{ 'ab' | first }}", "{}",
       "error: Invalid type for the value, expected `&[Value]` but got `string`"},
      {"{{ [1, 2, 1, 3, 2] | unique }} {{ [1, 1.0, '1'] | unique }}", "{}", "[1, 2, 3] [1, \"1\"]"},
  });
}

TEST(CollectionFilters, Join) {
  // None prints as nothing, which leaves the two separators side by side in 1--true. In the t.html
  // rows, a value marked safe keeps its markup while the plain element and the separator next to
  // it are escaped. With no safe value at all, the joined text is still escaped exactly once.
  expect_renders({
      {"{{ ['a', 'b'] | join(sep=', ') }}|{{ [1, none, true] | join(sep='-') }}|{{ [] | join }}",
       "{}", "a, b|1--true|"},
      {"{{ [1] | join(sep=1) }}", "{}",
       "error: Invalid type for the value, expected `string` but got `i64`"},
      {"{{ ['<b>', i] | join(sep='&') }}", R"({"i": "<i>" | safe})", "&lt;b&gt;&amp;<i>", "t.html"},
      {"{{ ['<b>', '<i>'] | join(sep='&') }}", "{}", "&lt;b&gt;&amp;&lt;i&gt;", "t.html"},
      {"{{ [['<'], 1, none, i] | join }}", R"({"i": "" | safe})", "[&quot;&lt;&quot;]1", "t.html"},
  });
}

TEST(CollectionFilters, Sort) {
  // Items x and z share the key 2, so their order in the result shows whether the sort is stable.
  // Item n has the key none and must come last. Keys 0, 1, 2, 2, none therefore read o, y, x, z,
  // n.
  const char *items = R"({"ms": [{"a": {"b": 2}, "id": "x"}, {"a": {"b": 1}, "id": "y"},
                                 {"a": {"b": 2}, "id": "z"}, {"a": {"b": none}, "id": "n"},
                                 {"a": {"b": 0}, "id": "o"}]})";
  // The error rows name the kinds that end up as neighbours after ordering, not the first two of
  // the input: in [none, 2, none, 1.5, false] these are false and 1.5. An attribute of the wrong
  // type passes on an empty array and fails on a filled one. The path '0' picks the first element
  // of each inner array.
  expect_renders({
      {"{{ [3, 1, 2] | sort | join(sep=',') }}", "{}", "1,2,3"},
      {"{{ [true, 'a'] | sort }}", "{}",
       "error: Cannot sort: `bool` and `string` are not comparable"},
      {"{{ [2, 'b', 1.5] | sort }}", "{}",
       "error: Cannot sort: `i64` and `string` are not comparable"},
      {"{{ [none, 2, none, 1.5, false] | sort }}", "{}",
       "error: Cannot sort: `bool` and `f64` are not comparable"},
      {"{{ [none, 2, none, 1.5] | sort }}", "{}", "[1.5, 2, , ]"},
      {"{{ ['b', 'ab', 'a'] | sort }} {{ [[1, 2], [1]] | sort }}", "{}",
       R"(["a", "ab", "b"] [[1], [1, 2]])"},
      {"{{ [] | sort(attribute=1) }}", "{}", "[]"},
      {"{{ [1] | sort(attribute=1) }}", "{}",
       "error: Invalid type for the value, expected `&str` but got `i64`"},
      {"{% for m in ms | sort(attribute='a.b') %}{{ m.id }}{% endfor %}", items, "oyxzn"},
      {"{{ [{'a': {'b': 1} }, {'a': 2}] | sort(attribute='a.b') }}", "{}",
       "error: Value at index 1 (a map/struct) does not have an attribute at path: a.b"},
      {"{{ [[3, 'c'], [1, 'a']] | sort(attribute='0') }}", "{}", R"([[1, "a"], [3, "c"]])"},
  });
}

TEST(CollectionFilters, Maps) {
  // Mixes string, integer and bool keys, written out of order, to show that listings follow key
  // order: true, 3, "a", "b".
  const char *map = R"({"m": {"b": 2, "a": 1, 3: "c", true: "t"}})";
  // Looking up '3' must fail although the map holds the integer 3, because a string key never
  // matches an integer one. A default is used for a missing key and ignored for one that exists.
  expect_renders({
      {"{{ m | keys }} {{ m | values }}", map, R"([true, 3, "a", "b"] ["t", "c", 1, 2])"},
      {"{{ m | pairs }}", map, R"([[true, "t"], [3, "c"], ["a", 1], ["b", 2]])"},
      {"{{ {} | keys }}{{ {} | values }}{{ {} | pairs }}", "{}", "[][][]"},
      {"{{ [1] | keys }}", "{}",
       "error: Invalid type for the value, expected `Map` but got `array`"},
      {"{{ m | get(key='a') }} {{ m | get(key='z', default=0) }} {{ m | get(key='a', default=0) }}",
       map, "1 0 1"},
      {"{{ m | get(key='3') }}", map,
       "error: Map does not have a key 3 and no default values were defined"},
      {"{{ m | get }}", map, "error: Missing keyword argument `key`"},
  });
}

TEST(CollectionFilters, GroupBy) {
  // The fourth post has no year to group by, so its title must not appear in the output.
  const char *posts = R"({"posts": [{"year": 2020, "t": "a"}, {"year": 2021, "t": "b"},
                                     {"year": 2020, "t": "c"}, {"year": none, "t": "d"}]})";
  // Posts a and c share a group although b stands between them, and they keep their input order
  // inside it. The empty array needs no attribute, a filled one does. A float makes no valid key,
  // so 1.5 is an error.
  expect_renders({
      {"{% for year, group in posts | group_by(attribute='year') %}{{ year }}:"
       "{% for p in group %}{{ p.t }}{% endfor %} {% endfor %}",
       posts, "2020:ac 2021:b "},
      {"{{ [] | group_by }}", "{}", "{}"},
      {"{{ [1] | group_by }}", "{}", "error: Missing keyword argument `attribute`"},
      {"{{ [{'y': 1}, {'z': 1}] | group_by(attribute='y') }}", "{}",
       "error: Value at index 1 (a map/struct) does not have an attribute at path: y"},
      {"{{ [{'y': 1.5}] | group_by(attribute='y') }}", "{}", "error: Not a valid key type"},
  });
}

TEST(CollectionFilters, Sequences) {
  // The é checks that reversing and counting work on characters, not bytes. The reversed safe
  // string is expected in escaped form, which shows that the mark is dropped. Splitting keeps
  // empty pieces at the start, in the middle and at the end, and an empty pattern yields one at
  // either end.
  expect_renders({
      {"{{ 'abc' | reverse }} {{ 'héllo' | reverse }} {{ [1, 2, 3] | reverse }}", "{}",
       "cba olléh [3, 2, 1]"},
      {"{{ s | reverse }}", R"({"s": "<b>" | safe})", "&gt;b&lt;", "t.html"},
      {"{{ 5 | reverse }}", "{}", "error: Value of type i64 cannot be reversed"},
      {"{{ 'a,b,,c' | split(pat=',') }} {{ '' | split(pat=',') }} {{ 'ab' | split(pat='') }}", "{}",
       R"(["a", "b", "", "c"] [""] ["", "a", "b", ""])"},
      {"{{ ',a,' | split(pat=',') }}", "{}", R"(["", "a", ""])"},
      {"{{ 'a' | split }}", "{}", "error: Missing keyword argument `pat`"},
      {"{{ 'héllo' | length }} {{ {'a': 1} | length }} {{ [1, 2] | length }}", "{}", "5 1 2"},
      {"{{ true | length }}", "{}", "error: Value of type bool has no length"},
  });
}

// Every filter that checks its input names the type it wanted.
TEST(Filters, WrongInputKinds) {
  // The lists are grouped by the type name in the message, so a filter that changes how it reads
  // its input has to move to another list.
  const char *expected_string[] = {"upper", "lower",      "capitalize", "title",
                                   "trim",  "trim_start", "trim_end",   "escape"};
  // The filter's name is streamed into each check, since a failure inside the loop would not
  // otherwise tell which filter caused it.
  for (const char *filter : expected_string)
    EXPECT_EQ(testing::render_source(std::string("{{ 5 | ") + filter + " }}"),
              "error: Invalid type for the value, expected `string` but got `i64`")
        << filter;
  // Entries may carry arguments, because the text is pasted into the template behind the bar.
  const char *expected_str[] = {"truncate(length=1)", "wordcount",  "newlines_to_br",
                                "escape_html",        "escape_xml", "split(pat=',')"};
  for (const char *filter : expected_str)
    EXPECT_EQ(testing::render_source(std::string("{{ none | ") + filter + " }}"),
              "error: Invalid type for the value, expected `&str` but got `none`")
        << filter;
  // Covers the filters that start with expect_array. The input is an empty map, so the failure
  // comes from its kind and not from its contents.
  const char *expected_array[] = {
      "first", "last", "nth(n=0)", "join", "sort", "unique", "group_by(attribute='a')"};
  for (const char *filter : expected_array)
    EXPECT_EQ(testing::render_source(std::string("{{ {} | ") + filter + " }}"),
              "error: Invalid type for the value, expected `&[Value]` but got `map/struct`")
        << filter;
  // Covers the filters that go through expect_map.
  const char *expected_map[] = {"get(key='a')", "values", "keys", "pairs"};
  for (const char *filter : expected_map)
    EXPECT_EQ(testing::render_source(std::string("{{ 'a' | ") + filter + " }}"),
              "error: Invalid type for the value, expected `Map` but got `string`")
        << filter;
  // These rows stand alone because their inputs or messages differ from the lists above. Several
  // filters accept more than one kind and word the refusal themselves, so each text is pinned in
  // full, including the map/struct name that templates see for a map.
  expect_renders({
      {"{{ [] | replace(from='a', to='b') }}", "{}",
       "error: Invalid type for the value, expected `string` but got `array`"},
      {"{{ [] | indent }}", "{}",
       "error: Invalid type for the value, expected `string` but got `array`"},
      {"{{ [] | round }}", "{}",
       "error: Invalid type for the value, expected `f64` but got `array`"},
      {"{{ [] | abs }}", "{}",
       "error: This filter can only be used on a number, received `array`."},
      {"{{ [] | int }}", "{}", "error: Value of type array cannot be converted to an int"},
      {"{{ [] | float }}", "{}", "error: Value of type array cannot be converted to a float"},
      {"{{ 1 | length }}", "{}", "error: Value of type i64 has no length"},
      {"{{ {} | reverse }}", "{}", "error: Value of type map/struct cannot be reversed"},
      {"{{ 'a' | pluralize }}", "{}", "error: pluralize filter requires an integer, got `string`"},
  });
}

} // namespace
} // namespace vexa
