#include "src/markdown/analysis/word_boundaries.h"

#include "lib/utf8/utf8.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zarvo::markdown {
namespace {

std::vector<std::size_t> boundaries_of(std::string_view text) {
  std::vector<std::size_t> found;
  WordBoundaries boundaries(text);
  for (std::size_t end = 0; end < text.size();) {
    end = boundaries.next();
    found.push_back(end);
  }
  return found;
}

// One line of the Unicode Consortium's test file: hexadecimal code points
// between "÷" (a boundary) and "×" (none), then an optional comment.
struct TestLine {
  std::string text;
  std::vector<std::size_t> boundaries; // after the start of the text
};

TestLine parse_test_line(const std::string &line) {
  TestLine parsed;
  std::istringstream fields(line.substr(0, line.find('#')));
  for (std::string field; fields >> field;) {
    if (field == "÷") {
      if (!parsed.text.empty()) {
        parsed.boundaries.push_back(parsed.text.size());
      }
    } else if (field != "×") {
      utf8::append(parsed.text, static_cast<char32_t>(std::stoul(field, nullptr, 16)));
    }
  }
  return parsed;
}

TEST(WordBoundaries, PassTheUnicodeTestFile) {
  std::ifstream file(ZARVO_WORD_BREAK_TEST);
  ASSERT_TRUE(file) << "cannot read " << ZARVO_WORD_BREAK_TEST
                    << "; scripts/install-deps installs it (Debian package unicode-data)";
  std::size_t cases = 0;
  for (std::string line; std::getline(file, line);) {
    const TestLine test = parse_test_line(line);
    if (test.text.empty()) {
      continue;
    }
    ++cases;
    EXPECT_EQ(boundaries_of(test.text), test.boundaries) << line;
  }
  EXPECT_GT(cases, 0u) << "no test line in " << ZARVO_WORD_BREAK_TEST;
}

// What the test file leaves out: the empty text and ill-formed UTF-8, each
// maximal ill-formed subpart a character of its own, which joins nothing.
TEST(WordBoundaries, ReadIllFormedBytesAsReplacementCharacters) {
  EXPECT_EQ(boundaries_of(""), std::vector<std::size_t>{});
  EXPECT_EQ(boundaries_of("ab\xff"
                          "cd\xe3\x80 "),
            (std::vector<std::size_t>{2, 3, 5, 7, 8}));
  EXPECT_EQ(boundaries_of("a\xcc"), (std::vector<std::size_t>{1, 2}));
}

} // namespace
} // namespace zarvo::markdown
