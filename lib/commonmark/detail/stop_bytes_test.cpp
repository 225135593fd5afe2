// The sixteen-byte search must find what a byte-by-byte search finds, for
// every extension set, at every offset, with a stop byte anywhere in a
// block or in the tail after the last whole block.
#include "lib/commonmark/detail/stop_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace commonmark::detail {
namespace {

std::size_t find_one_by_one(const StopBytes &stop, std::string_view text, std::size_t from) {
  while (from < text.size() && !stop.contains(text[from]))
    ++from;
  return from;
}

TEST(StopBytes, FindAgreesWithAByteByByteSearch) {
  // Mostly plain letters and spaces, with the stop bytes, '~' and '$'
  // under either setting, and bytes of every value.
  const std::string_view alphabet("abc xyz\n\\`*_[]!<&~$\0\t\xC3\xA9\x80\xFF", 26);
  std::mt19937 random(7);
  for (int strikethrough = 0; strikethrough < 2; ++strikethrough) {
    for (int math = 0; math < 2; ++math) {
      Options options;
      options.strikethrough = strikethrough == 1;
      options.math = math == 1;
      const StopBytes stop(options);
      for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 70, 'a');
        std::size_t odds = 1 + random() % 40; // one byte in `odds` is drawn from the alphabet
        for (char &c : text)
          if (random() % odds == 0)
            c = alphabet[random() % alphabet.size()];
        for (std::size_t from = 0; from <= text.size(); ++from)
          ASSERT_EQ(stop.find(text, from), find_one_by_one(stop, text, from))
              << "text \"" << text << "\" from " << from;
      }
    }
  }
}

} // namespace
} // namespace commonmark::detail
