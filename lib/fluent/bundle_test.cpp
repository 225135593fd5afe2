// The bundle's tables: resources replacing entries, the shared name of
// messages and terms, and functions.
#include "lib/fluent/builtins.h"
#include "lib/fluent/bundle.h"
#include "lib/fluent/testing/bundle_for.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace fluent {
namespace {

using testing::bundle_for;
using testing::format;
using testing::Formatted;

TEST(Bundle, LaterResourcesReplaceEarlierEntries) {
  // Replacement goes entry by entry: the second resource has no `b`, so the first one's stays.
  const Bundle bundle = bundle_for("en", {"a = first\nb = kept", "a = second"});
  EXPECT_EQ(format(bundle, "a").text, "second");
  EXPECT_EQ(format(bundle, "b").text, "kept");
}

TEST(Bundle, MessagesAndTermsShareOneName) {
  // Both are entered as "x", so the message takes the term's place. The reference { -x } then
  // finds no term and leaves its fallback and an error.
  const Bundle term_replaced = bundle_for("en", {"-x = term", "x = message\nk = { -x }"});
  EXPECT_NE(term_replaced.find_message("x"), nullptr);
  EXPECT_EQ(term_replaced.find_term("x"), nullptr);
  EXPECT_EQ(format(term_replaced, "k"), (Formatted{"{-x}", {"Resolver error: Unknown term: -x"}}));

  // The same clash the other way round, within one resource. The pattern has three elements, yet
  // no isolation marks are expected, since term and message references are not isolated.
  const Bundle message_replaced = bundle_for("en", {"x = message\n-x = term\nk = { -x } { x }"});
  EXPECT_EQ(message_replaced.find_message("x"), nullptr);
  EXPECT_EQ(format(message_replaced, "k"),
            (Formatted{"term {x}", {"Resolver error: Unknown message: x"}}));
}

TEST(Bundle, FunctionNamesAreTakenOnce) {
  Bundle bundle = bundle_for("en", {});
  // The refusal shows that bundle_for has already registered NUMBER; offering the same function
  // again does not help.
  const auto refused = bundle.add_function("NUMBER", number_function);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "function NUMBER is already registered");
  EXPECT_TRUE(bundle.add_function("DATETIME", number_function));
}

TEST(Bundle, AMessageCannotHideAFunction) {
  const Bundle bundle = bundle_for("en", {"NUMBER = text\nk = { NUMBER(2) }"});
  EXPECT_EQ(format(bundle, "k").text, "2");
}

TEST(Bundle, FunctionsGetResolvedArguments) {
  Bundle bundle = bundle_for("en", {"other = Other\n"
                                    "k = { SHOW($n, \"lit\", 1.50, other, $missing, "
                                    "style: \"long\", digits: 2) }\n"
                                    "failed = a { FAIL() } b"});
  // The lambda below captures these by reference, so they must live as long as the bundle may call
  // it.
  std::vector<Value> seen_positional;
  Arguments seen_named;
  ASSERT_TRUE(
      bundle.add_function("SHOW", [&](std::span<const Value> positional, const Arguments &named) {
        // A span owns nothing, so the values are copied to be compared after the call.
        seen_positional.assign(positional.begin(), positional.end());
        seen_named = named;
        return Value("shown");
      }));
  ASSERT_TRUE(bundle.add_function(
      "FAIL", [](std::span<const Value>, const Arguments &) { return Value(); }));

  EXPECT_EQ(format(bundle, "k", {{"n", 4.0}}),
            (Formatted{"shown", {"Resolver error: Unknown variable: $missing"}}));
  // The literal 1.50 becomes 1.5 with two minimum fraction digits, a message reference becomes its
  // text, and the unknown variable becomes an empty Value that holds its place in the list.
  const std::vector<Value> positional = {
      Value(4.0), Value("lit"), Value(Number{1.5, {2, {}, true}}), Value("Other"), Value()};
  EXPECT_EQ(seen_positional, positional);
  EXPECT_EQ(seen_named, (Arguments{{"digits", Value(2.0)}, {"style", Value("long")}}));

  // A function without a value is shown by name and is not an error.
  EXPECT_EQ(format(bundle, "failed"), (Formatted{"a \u2068FAIL()\u2069 b", {}}));
}

TEST(Bundle, FormattingIsSafeFromSeveralThreads) {
  // Builds the messages k0 to k3, which ask for 0 to 3 minimum fraction digits.
  std::string source;
  for (int digits = 0; digits < 4; ++digits)
    source += "k" + std::to_string(digits) +
              " = { NUMBER($n, minimumFractionDigits: " + std::to_string(digits) +
              ") } { $n ->\n [one] un\n *[other] plusieurs\n}\n";
  const Bundle bundle = bundle_for("fr", {source});
  // Each message needs a number formatter of its own options, so the
  // bundle's cache fills from several threads at once.
  std::vector<std::string> results(8);
  std::vector<std::thread> threads;
  // Thread i writes only results[i], and the vector already has its full size, so the threads
  // share no string. The loop variable is captured by value because the loop goes on changing it.
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      // With i % 4, threads 0 and 4 both format k0, so two threads may want the same new formatter
      // at once.
      for (int round = 0; round < 50; ++round)
        results[i] = format(bundle, "k" + std::to_string(i % 4), {{"n", 1234.5}}).text;
    });
  for (std::thread &thread : threads)
    thread.join();
  // 1234.5 has one fraction digit of its own, so minimums of 0 and 1 look alike and only 2 and 3
  // add zeros.
  const std::vector<std::string> shown = {"1\u202F234,5", "1\u202F234,5", "1\u202F234,50",
                                          "1\u202F234,500"};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(results[i], "\u2068" + shown[i % 4] + "\u2069 \u2068plusieurs\u2069");
}

} // namespace
} // namespace fluent
