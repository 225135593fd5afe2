#include "src/markdown/analysis/word_count.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zarvo::markdown {
namespace {

// Segments count as words when they hold a letter or a digit; no dictionary
// joins ideographs or Thai letters, and ":" joins letters as "'" does.
TEST(WordCount, CountsSegmentsWithLettersOrDigits) {
  const struct {
    const char *text;
    std::uint64_t words;
  } cases[] = {
      {"don't stop", 2},
      {"pi is 3.14, U.S.A e-mail!", 6},
      {" -- ... ___ ", 0},
      {"Zürich naïve 東京", 4},
      {"你好世界 a:b don't e-mail", 8},
      {"a:b 1:2 snake_case _ 1,000.5", 5},
      {"สวัสดี", 4},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(count_words(c.text), c.words) << c.text;
  }
}

// Calls `each` with every string of `length` pieces drawn from `alphabet`.
template <class Each>
void for_each_string(const std::vector<std::string> &alphabet, std::size_t length, Each each) {
  std::vector<std::size_t> digits(length, 0);
  std::string text;
  for (;;) {
    text.clear();
    for (std::size_t d : digits) {
      text += alphabet[d];
    }
    each(text);
    std::size_t i = 0;
    while (i < length && ++digits[i] == alphabet.size()) {
      digits[i++] = 0;
    }
    if (i == length) {
      return;
    }
  }
}

void expect_agreement(const std::vector<std::string> &alphabet, std::size_t max_length) {
  for (std::size_t length = 0; length <= max_length; ++length) {
    for_each_string(alphabet, length, [](const std::string &text) {
      ASSERT_EQ(count_words(text), count_words_segment_by_segment(text)) << '"' << text << '"';
    });
  }
}

// One character of every Word_Break class ASCII has, and a few of Other.
const std::vector<std::string> ascii_classes{"a",  "1", "_",  ".",  "'",  ",",  ";", ":",
                                             "\"", " ", "\r", "\n", "\v", "\t", "-", "@"};

TEST(WordCount, AgreesWithSegmentationOnEveryShortAsciiText) {
  expect_agreement(ascii_classes, 5);
  std::vector<std::string> every_byte;
  for (int c = 0; c < 128; ++c) {
    every_byte.emplace_back(1, static_cast<char>(c));
  }
  expect_agreement(every_byte, 3);
}

// Long texts of ASCII with and without characters beyond it: letters,
// marks that extend the character before them, word joiners, quotes and
// spaces of other scripts, Hebrew, Katakana, ideographs, Thai, emoji and
// flags, and ill-formed bytes.
TEST(WordCount, AgreesWithSegmentationOnRandomTexts) {
  std::vector<std::string> pieces = ascii_classes;
  pieces.insert(pieces.end(), {"word", "42", "a.b", "1,0", "  "});
  const std::size_t ascii_pieces = pieces.size();
  pieces.insert(pieces.end(), {"é", "\u0301", "\u200d", "\u2060", "\u00ad", "\u2019", "\u00b7",
                               "\u00a0", "\u3000", "\u0085", "\u05d0", "\u30ab", "東京", "ภาษา",
                               "\u2028", "\U0001F600", "\U0001F1EB\U0001F1F7", "\xff"});
  std::mt19937 random(20240611);
  for (int round = 0; round < 20000; ++round) {
    const std::size_t alphabet = round % 2 == 0 ? ascii_pieces : pieces.size();
    std::string text;
    for (std::size_t n = random() % 60; n > 0; --n) {
      text += pieces[random() % alphabet];
    }
    ASSERT_EQ(count_words(text), count_words_segment_by_segment(text)) << '"' << text << '"';
  }
}

// Texts of many windows of the shortcut, so that runs and joins meet at
// every offset of a window's edges.
TEST(WordCount, AgreesWithSegmentationOnLongAsciiTexts) {
  std::vector<std::string> pieces = ascii_classes;
  pieces.insert(pieces.end(),
                {"word", "42", "a.b", "1,0", "x'y", "3;4", "c:d", "a_b", "_1", "Word ", " "});
  std::mt19937 random(20261212);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (std::size_t n = random() % 400; n > 0; --n) {
      text += pieces[random() % pieces.size()];
    }
    ASSERT_EQ(count_words(text), count_words_segment_by_segment(text)) << '"' << text << '"';
  }
}

} // namespace
} // namespace zarvo::markdown
