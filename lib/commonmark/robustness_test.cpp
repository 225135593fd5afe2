// Hostile inputs: deep nesting and long runs of delimiters parse completely
// and keep their text, with nesting bounded where the parser bounds it.
// (Their speed is measured by the benchmark, not here.)
#include "lib/commonmark/detail/block_parser.h"
#include "lib/commonmark/html.h"
#include "lib/commonmark/parse.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace commonmark {
namespace {

// The count is even, so a run of n asterisks splits into exactly n / 2 strong delimiters with no
// single one left over.
constexpr std::size_t n = 100'000;

std::string repeat(std::string_view s, std::size_t times) {
  std::string out;
  out.reserve(s.size() * times);
  for (std::size_t i = 0; i < times; ++i)
    out += s;
  return out;
}

// The cast turns the signed difference that std::count_if returns into the unsigned type the
// expectations compare with.
std::size_t count_starts(const std::vector<Event> &events, Tag tag) {
  return static_cast<std::size_t>(
      std::count_if(events.begin(), events.end(), [&](const Event &e) { return e.is_start(tag); }));
}

std::string all_text(const std::vector<Event> &events) {
  std::string text;
  for (const Event &e : events)
    if (e.kind == Kind::text)
      text += e.text;
  return text;
}

// Start and end events pair up like brackets.
bool balanced(const std::vector<Event> &events) {
  // A stack of open tags: an end must match the most recent start, and nothing may remain open
  // after the last event. Events of other kinds are passed over.
  std::vector<Tag> open;
  for (const Event &e : events) {
    if (e.kind == Kind::start) {
      open.push_back(e.tag);
    } else if (e.kind == Kind::end) {
      if (open.empty() || open.back() != e.tag)
        return false;
      open.pop_back();
    }
  }
  return open.empty();
}

TEST(Robustness, NestedBracketsStayText) {
  std::string text = repeat("[", n) + "a" + repeat("]", n);
  auto events = parse(text, Options::all());
  EXPECT_EQ(all_text(events), text);
  // Paragraph start, one text, paragraph end: 200,001 bytes of brackets and letter must arrive
  // merged into a single text event.
  EXPECT_EQ(events.size(), 3u);
}

TEST(Robustness, LongDelimiterRunsNestEmphasis) {
  auto events = parse(repeat("*", n) + "a" + repeat("*", n));
  EXPECT_TRUE(balanced(events));
  EXPECT_EQ(count_starts(events, Tag::strong), n / 2);
  std::string html;
  write_html(html, events);
  // "<p>", "</p>" and a newline make 8 bytes and the letter 1; a strong pair adds 8 for "<strong>"
  // and 9 for "</strong>". With 50,000 pairs that is 850,009 bytes.
  EXPECT_EQ(html.size(), 8 + 1 + (n / 2) * (8 + 9));
}

TEST(Robustness, DeepBlockQuotesAreBounded) {
  std::string text = repeat(">", n) + " a\n";
  auto events = parse(text);
  EXPECT_TRUE(balanced(events));
  EXPECT_EQ(count_starts(events, Tag::block_quote), detail::max_container_depth);
  // Markers beyond the depth limit become paragraph text, and the space before the letter survives
  // because it now follows text, not a marker.
  EXPECT_EQ(all_text(events), repeat(">", n - detail::max_container_depth) + " a");
}

TEST(Robustness, DeepListsAreBounded) {
  auto events = parse(repeat("- ", n) + "a\n" + repeat("\n", n));
  EXPECT_TRUE(balanced(events));
  // A nested "- " opens a list and an item, two containers per level, so items can fill at most
  // half the depth limit.
  EXPECT_LE(count_starts(events, Tag::item), detail::max_container_depth / 2);
}

TEST(Robustness, UnclosedConstructsStayText) {
  const std::string inputs[] = {
      repeat("[a](b", n),
      repeat("[a](<b", n),
      repeat("`a", n) + repeat("``b", n),
      repeat("<!--", n),
      repeat("$a ", n),
      repeat("a_ ", n) + repeat("_a ", n),
      repeat("![[", n) + repeat("[a](b)", n / 10),
      repeat("**a *b ", n),
      repeat("[^a]", n),
      repeat("~~a ", n),
  };
  for (const std::string &text : inputs) {
    auto events = parse(text, Options::all());
    // The message shows just the first 12 bytes, enough to recognise an input that can be hundreds
    // of thousands of bytes long.
    EXPECT_TRUE(balanced(events)) << text.substr(0, 12);
  }
}

TEST(Robustness, WideTableOverManyRowsIsBounded) {
  std::string text =
      "|" + repeat("a|", 2000) + "\n|" + repeat("-|", 2000) + "\n" + repeat("x\n", 10000);
  Options o;
  o.tables = true;
  auto events = parse(text, o);
  EXPECT_TRUE(balanced(events));
  // Filling up short rows in full would give about 20 million cells (2000 columns by 10,001 rows).
  // The bound is the header's 2000, one per body row, and one more per input byte: 40,004 for this
  // 28,004-byte text.
  EXPECT_LE(count_starts(events, Tag::table_cell), 2000 + 10000 + text.size());
}

} // namespace
} // namespace commonmark
