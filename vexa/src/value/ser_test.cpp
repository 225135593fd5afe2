/*
 * Checks how records written through RecordWriter become map Values and print, and at which length
 * strings stop being stored inline.
 */
#include "vexa/include/value/ser.h"

#include "vexa/src/value/compare.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

struct Author {
  std::string name;
  std::optional<std::string> url;
};

struct Page {
  std::string title;
  std::uint64_t words;
  std::vector<Author> authors;
  std::map<std::string, double> scores;
};

using vexa::to_value;

Value to_value(const Author &author) {
  return RecordWriter(2).field("name", author.name).field("url", author.url).finish();
}

Value to_value(const Page &page) {
  return RecordWriter(4)
      .field("title", page.title)
      .field("words", page.words)
      .field("authors", page.authors)
      .field("scores", page.scores)
      .finish();
}

TEST(Serializer, RecordsBecomeMapsPrintedInKeyOrder) {
  const Page page{
      "Intro", 120, {{"Ann", std::nullopt}, {"Bo", "https://b.example"}}, {{"z", 1.0}, {"a", 0.5}}};
  // The fields go in as title, words, authors, scores but print in key order, and "a" comes before
  // "z" in the scores. Ann's missing url prints as nothing, so the closing brace follows the colon
  // and space directly.
  EXPECT_EQ(
      display_value(to_value(page)),
      R"({"authors": [{"name": "Ann", "url": }, {"name": "Bo", "url": "https://b.example"}], )"
      R"("scores": {"a": 0.5, "z": 1.0}, "title": "Intro", "words": 120})");
  // Two records with the same fields are equal values.
  EXPECT_TRUE(values_equal(to_value(page), to_value(page)));
  EXPECT_TRUE(RecordWriter(0).finish().as_map().empty());
}

TEST(Serializer, StringsAreNormalAndInlineUpTo21Bytes) {
  const Value short_text = to_value(std::string(21, 'x'));
  // One byte past the inline limit, so the text moves to a shared block while its kind stays
  // Normal.
  const Value long_text = to_value(std::string(22, 'x'));
  EXPECT_TRUE(short_text.is_inline_string());
  EXPECT_FALSE(long_text.is_inline_string());
  EXPECT_EQ(long_text.string_kind(), StringKind::Normal);
}

} // namespace
} // namespace vexa
