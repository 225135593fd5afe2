/*
 * Formats small Fluent sources and compares both the text and the list of errors, since a failed
 * reference must leave a readable fallback as well as a report. Most cases are table rows that
 * check_cases runs, each with a bundle of its own and each formatting the message "k". The
 * remaining tests generate large sources, edit a parsed tree by hand or change a bundle setting,
 * which a row of source text can't express.
 */
#include "lib/fluent/bundle.h"
#include "lib/fluent/parse.h"
#include "lib/fluent/testing/bundle_for.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace fluent {
namespace {

using testing::bundle_for;
using testing::format;
using testing::Formatted;

// Isolation marks around placeables.
std::string isolated(std::string_view text) {
  // U+2068 opens a first-strong isolate and U+2069 closes it, so the direction of an inserted text
  // can't disturb the text around it.
  return "\u2068" + std::string(text) + "\u2069";
}

// One row of a table. The source must define a message "k", and the expected value pairs the
// formatted text with the error messages in the order they are reported.
struct FormatCase {
  std::string_view name;
  std::string_view source;
  Arguments arguments;
  Formatted expected;
};

void check_cases(std::string_view locale, const std::vector<FormatCase> &cases) {
  for (const FormatCase &c : cases) {
    SCOPED_TRACE(c.name);
    // A new bundle for each row keeps the messages and terms of one source from resolving
    // references in another.
    const Bundle bundle = bundle_for(locale, {c.source});
    EXPECT_EQ(format(bundle, "k", c.arguments), c.expected);
  }
}

TEST(Format, PatternsAndReferences) {
  check_cases(
      "en",
      {
          {"plain text", "k = Hello, world!", {}, {"Hello, world!", {}}},
          {"variable is isolated",
           "k = Hello, { $name }!",
           {{"name", "Anna"}},
           {"Hello, " + isolated("Anna") + "!", {}}},
          {"lone placeable is not isolated", "k = { $name }", {{"name", "Anna"}}, {"Anna", {}}},
          {"multiline value", "k =\n    one\n    two", {}, {"one\ntwo", {}}},
          {"string literal escapes",
           R"(k = { "a\"b\\c\u0041\U01F600\uD800\U110000" })",
           {},
           {"a\"b\\cA\U0001F600\uFFFD\uFFFD", {}}},
          {"string literal not isolated", "k = x { \"y\" }", {}, {"x y", {}}},
          {"number literal keeps its fraction digits",
           "k = { 1.50 } { -3 }",
           {},
           {isolated("1.50") + " " + isolated("-3"), {}}},
          {"message reference not isolated",
           "other = Other\nk = An { other }.",
           {},
           {"An Other.", {}}},
          {"message attribute",
           "other = O\n    .title = Title\nk = { other.title }",
           {},
           {"Title", {}}},
          {"repeated attribute takes the last",
           "o =\n .a = first\n .a = last\nk = { o.a }",
           {},
           {"last", {}}},
          {"term", "-brand = Firefox\nk = Use { -brand }", {}, {"Use Firefox", {}}},
          {"term attribute as selector",
           "-brand = Aurora\n    .gender = feminine\n"
           "k = { -brand.gender ->\n    [masculine] him\n   *[feminine] her\n}",
           {},
           {"her", {}}},
          {"term parameters",
           "-fox = { $case ->\n [gen] Foxes\n *[nom] Fox\n}\nk = { -fox(case: \"gen\") } { -fox }",
           {},
           {"Foxes Fox", {}}},
          {"terms do not see the caller's variables",
           "-t = { $name }\nk = { -t }",
           {{"name", "Anna"}},
           {"{$name}", {}}},
          {"message references see the caller's variables",
           "m = { $name }\nk = { m }!",
           {{"name", "Anna"}},
           {"Anna!", {}}},
          {"nested placeable", "k = a { { $x } }", {{"x", "X"}}, {"a " + isolated("X"), {}}},
          {"function", "k = { NUMBER($n, minimumFractionDigits: 2) }", {{"n", 3.0}}, {"3.00", {}}},
          {"unused variables are fine", "k = text", {{"unused", 1.0}}, {"text", {}}},
      });
}

// Rows in which something can't be resolved. Variable fallbacks are isolated like values when
// other text surrounds them, while message and term fallbacks are not. In the mutual reference, k
// writes a, and a meets k while it is still being written, so the result is {k} with a single
// error. A call that yields no value leaves NUMBER() without braces and without an error, unlike
// an unknown function.
TEST(Format, MissingPartsLeaveFallbacksAndErrors) {
  check_cases("en",
              {
                  {"unknown variable",
                   "k = Hi { $name }",
                   {},
                   {"Hi " + isolated("{$name}"), {"Resolver error: Unknown variable: $name"}}},
                  {"unknown message",
                   "k = { missing }",
                   {},
                   {"{missing}", {"Resolver error: Unknown message: missing"}}},
                  {"unknown message attribute",
                   "o = O\nk = { o.nope }",
                   {},
                   {"{o.nope}", {"Resolver error: Unknown attribute: o.nope"}}},
                  {"unknown term",
                   "k = { -nope }",
                   {},
                   {"{-nope}", {"Resolver error: Unknown term: -nope"}}},
                  {"unknown term attribute",
                   "-t = T\nk = { -t.nope ->\n *[a] A\n}",
                   {},
                   {"A", {"Resolver error: Unknown attribute: -t.nope"}}},
                  {"message without value",
                   "o =\n    .a = x\nk = { o }",
                   {},
                   {"{o}", {"Resolver error: No value: o"}}},
                  {"unknown function",
                   "k = { FOO($x) }",
                   {{"x", 1.0}},
                   {"{FOO()}", {"Resolver error: Unknown function: FOO()"}}},
                  {"function without value",
                   "k = a { NUMBER(\"text\") }",
                   {},
                   {"a " + isolated("NUMBER()"), {}}},
                  {"self reference",
                   "k = x { k }",
                   {},
                   {"x {k}", {"Resolver error: Cyclical dependency detected"}}},
                  {"mutual reference",
                   "k = { a }\na = { k }",
                   {},
                   {"{k}", {"Resolver error: Cyclical dependency detected"}}},
                  {"term recursion",
                   "-t = { -t }\nk = { -t }",
                   {},
                   {"{-t}", {"Resolver error: Cyclical dependency detected"}}},
                  {"missing selector variable",
                   "k = { $n ->\n [one] One\n *[other] Other\n}",
                   {},
                   {"Other", {"Resolver error: Unknown variable: $n"}}},
                  {"errors in order",
                   "k = { $a } { b } { -c }",
                   {},
                   {isolated("{$a}") + " {b} {-c}",
                    {"Resolver error: Unknown variable: $a", "Resolver error: Unknown message: b",
                     "Resolver error: Unknown term: -c"}}},
              });
}

// A cycle is a pattern met again while it is still being written, not one that was already
// finished. In the diamond, a gives "BB" and the direct reference to b adds one more "B", so the
// expected text is "BBB".
TEST(Format, ReferencesMayRepeatWithoutBeingCycles) {
  check_cases("en", {{"twice", "a = A\nk = { a }{ a }", {}, {"AA", {}}},
                     {"diamond", "a = { b }{ b }\nb = B\nk = { a }{ b }", {}, {"BBB", {}}}});
}

// Each level refers ten times to the one below, so lol6 stands for 10^6 copies of "LOL", more than
// 3,000,000 bytes. Nothing here is a cycle, so the bound on placeables has to end the work.
TEST(Format, ExponentialExpansionStopsAtTheLimit) {
  std::string source = "lol0 = LOL\n";
  for (int level = 1; level <= 6; ++level) {
    source += "lol" + std::to_string(level) + " =";
    for (int copy = 0; copy < 10; ++copy)
      source += " { lol" + std::to_string(level - 1) + " }";
    source += "\n";
  }
  source += "k = { lol6 }\n";
  const Bundle bundle = bundle_for("en", {source});
  const Formatted result = format(bundle, "k");
  // Exactly one error is expected: once the limit is hit the whole call winds down, instead of
  // each pending reference reporting it again.
  EXPECT_EQ(result.errors, std::vector<std::string>{"Resolver error: Too many placeables"});
  // The text written before the stop may remain, but it has to be tiny compared with the full
  // expansion.
  EXPECT_LT(result.text.size(), 2000u);
}

// The parser limits nesting inside one pattern, but a chain of messages can add up the depth of
// many patterns. Here 150 messages with 90 nested calls each would make 13,500 calls deep if
// followed to the end, so the formatter needs a bound of its own.
TEST(Format, DeepCallChainsAcrossMessagesStayBounded) {
  std::string source;
  for (int message = 0; message < 150; ++message) {
    source += "m" + std::to_string(message) + " = { ";
    // 90 calls inside one placeable stay below the parser's limit of 100, so each message parses
    // and the depth is left for the formatter to deal with.
    for (int depth = 0; depth < 90; ++depth)
      source += "F(";
    source += "m" + std::to_string(message + 1);
    source += std::string(90, ')') + " }\n";
  }
  source += "m150 = end\nk = { m0 }\n";
  Bundle bundle = bundle_for("en", {source});
  // F hands its first argument on, so resolving the outermost call needs the whole chain below it,
  // down to the reference to the next message.
  ASSERT_TRUE(bundle.add_function("F", [](std::span<const Value> positional, const Arguments &) {
    return positional.empty() ? Value() : positional.front();
  }));
  const Formatted result = format(bundle, "k");
  EXPECT_EQ(result.errors, std::vector<std::string>{"Resolver error: Too many placeables"});
}

// The parser refuses a select expression without a default variant, so this state can be reached
// just by changing the tree after parsing.
TEST(Format, SelectWithoutDefaultReportsNoDefault) {
  ParseResult parsed = parse("k = { $x ->\n [a] A\n *[b] B\n}");
  auto &message = std::get<Message>(parsed.resource.body[0]);
  auto &select =
      std::get<SelectExpression>(std::get<Placeable>(message.value->elements[0]).expression->kind);
  // The flag is cleared before the resource is moved into the shared pointer, because the bundle
  // receives it as const. Afterwards the references message and select are no longer used.
  select.variants[1].is_default = false;
  Bundle bundle = *Bundle::create(*bcp47::parse("en"));
  bundle.add_resource(std::make_shared<const Resource>(std::move(parsed.resource)));
  EXPECT_EQ(format(bundle, "k", {{"x", "a"}}), (Formatted{"A", {}}));
  EXPECT_EQ(format(bundle, "k", {{"x", "z"}}),
            (Formatted{"{???}", {"Resolver error: No default"}}));
}

TEST(Format, IsolationCanBeTurnedOff) {
  Bundle bundle = bundle_for("en", {"k = Hello, { $name }!"});
  // The setting belongs to the bundle and is changed after the resource was added, so it has to
  // take effect when formatting, not when adding.
  bundle.set_use_isolating(false);
  EXPECT_EQ(format(bundle, "k", {{"name", "Anna"}}).text, "Hello, Anna!");
}

TEST(Format, AttributesFormatLikeValues) {
  const Bundle bundle = bundle_for("en", {"k =\n    .title = Hi { $n }"});
  // The last argument names the attribute to format. Its placeable is isolated as it would be in a
  // value, and the number 2.0 is written as "2".
  EXPECT_EQ(format(bundle, "k", {{"n", 2.0}}, "title"), (Formatted{"Hi " + isolated("2"), {}}));
  // This message has an attribute but no value, so asking for the value gives the test helper's
  // marker rather than an empty text.
  EXPECT_EQ(format(bundle, "k").text, "<not found>");
}

} // namespace
} // namespace fluent
