#include "lib/entities/entities.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

TEST(EntitiesLookup, FindsNamesExactly) {
  struct Case {
    std::string_view name;
    std::optional<std::string_view> value;
  };
  const Case cases[] = {
      {"amp", "&"},
      {"AMP", "&"},
      {"lt", "<"},
      {"quot", "\""},
      {"bsol", "\\"},
      {"nbsp", "\u00a0"},
      {"ngE", "\u2267\u0338"}, // two code points
      {"Afr", "\U0001d504"},   // outside the BMP
      {"CounterClockwiseContourIntegral", "\u2233"},
      {"AElig", "\u00c6"},
      {"zwnj", "\u200c"},
      {"NewLine", "\n"},
      {"Amp", std::nullopt}, // case matters
      {"amp;", std::nullopt},
      {"&amp", std::nullopt},
      {"", std::nullopt},
      {"am", std::nullopt},
      {"ampx", std::nullopt},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(entities::lookup(c.name), c.value) << c.name;
  }
}

TEST(EntitiesMatchPrefix, TakesTheLongestReference) {
  struct Case {
    std::string_view text;
    std::size_t length; // 0: no match
    std::string_view replacement;
    bool semicolon;
  };
  const Case cases[] = {
      {"amp;rest", 4, "&", true},
      {"amp", 3, "&", false},         // legacy name at the end of input
      {"ampere", 3, "&", false},      // legacy name followed by letters
      {"notit;", 3, "\u00ac", false}, // "notit" is no name; "not" is legacy
      {"notin;", 6, "\u2209", true},  // longer name wins
      {"notin", 3, "\u00ac", false},  // "notin" needs its ';'
      {"copy;", 5, "\u00a9", true},
      {"fjlig;", 6, "fj", true},
      {"lt;lt;", 3, "<", true},
      {"ltrif;", 6, "\u25c2", true},
      {"image;", 6, "\u2111", true},
      {"imagx", 0, "", false}, // "image" would need ';', and no legacy prefix
      {"bogus;", 0, "", false},
      {";", 0, "", false},
      {"", 0, "", false},
      {"#38;", 0, "", false}, // numeric references are not named
      {"CounterClockwiseContourIntegral;", 32, "\u2233", true},
  };
  for (const Case &c : cases) {
    auto m = entities::match_prefix(c.text);
    if (c.length == 0) {
      EXPECT_FALSE(m.has_value()) << c.text;
      continue;
    }
    ASSERT_TRUE(m.has_value()) << c.text;
    EXPECT_EQ(m->length, c.length) << c.text;
    EXPECT_EQ(m->replacement, c.replacement) << c.text;
    EXPECT_EQ(m->semicolon, c.semicolon) << c.text;
  }
}

} // namespace
