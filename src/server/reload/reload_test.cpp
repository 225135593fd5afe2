/*
 * Checks the text each reload function produces, byte for byte where browsers or the server depend
 * on it. Most tests are tables of inputs with the expected result, weighted towards edge cases:
 * absent markers, characters that need escaping, and the largest 64-bit generation. The script
 * itself is not run, only searched for the texts it must contain.
 */
#include "src/server/reload/reload.h"

#include <gtest/gtest.h>

namespace zarvo::server {
namespace {

TEST(InjectReloadScript, InsertsBeforeTheFirstHeadEndOrAppends) {
  struct Case {
    std::string document, base_path;
    std::uint64_t generation;
    std::string expected;
  };
  const std::string tag42 = R"(<script defer src="/__zarvo/reload.js?generation=42"></script>)";
  // The match is exact, so "</HEAD>" and "</head >" do not count and the tag goes to the end. With
  // two "</head>" the first one wins, and an empty document becomes the tag alone.
  const Case cases[] = {
      {"<head></head><body></head>", "/", 42, "<head>" + tag42 + "</head><body></head>"},
      {"<p>no head</p>", "/", 42, "<p>no head</p>" + tag42},
      {"<HEAD></HEAD>", "/", 42, "<HEAD></HEAD>" + tag42},
      {"<head></head >", "/", 42, "<head></head >" + tag42},
      {"", "/", 42, tag42},
      {"</head>", "/docs/", 7,
       R"(<script defer src="/docs/__zarvo/reload.js?generation=7"></script></head>)"},
      {"</head>", "/a&b'c/", 0,
       R"(<script defer src="/a&amp;b&#39;c/__zarvo/reload.js?generation=0"></script></head>)"},
      {"</head>", "/\"<>/", 1,
       R"(<script defer src="/&quot;&lt;&gt;/__zarvo/reload.js?generation=1"></script></head>)"},
      {"</head>", "/", 18446744073709551615ULL,
       R"(<script defer src="/__zarvo/reload.js?generation=18446744073709551615"></script></head>)"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(inject_reload_script(c.document, c.base_path, c.generation), c.expected)
        << c.document << " " << c.base_path;
  }
}

TEST(RequestedGeneration, ReadsTheFirstGenerationPieceOnly) {
  // A bad first value is not passed over for a later good one, but a bare "generation" without '='
  // is. 18446744073709551616 is one above the largest 64-bit value and must give nothing, not wrap
  // to 0. Names are compared without percent-decoding, so "generation%3D4" has no '=' to split at.
  const std::pair<std::optional<std::string_view>, std::optional<std::uint64_t>> cases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"generation=7", 7},
      {"generation=+7", 7},
      {"generation=-7", std::nullopt},
      {"generation=7x", std::nullopt},
      {"generation=", std::nullopt},
      {"generation=+", std::nullopt},
      {"generation=18446744073709551615", 18446744073709551615ULL},
      {"generation=18446744073709551616", std::nullopt},
      {"generation=7&generation=8", 7},
      {"generation=abc&generation=8", std::nullopt},
      {"a=1&generation&generation=9", 9},
      {"Generation=3&generation%3D4", std::nullopt},
      {"x=generation=5&generation=6", 6},
      {"generation=1=2", std::nullopt},
  };
  for (const auto &[query, expected] : cases) {
    EXPECT_EQ(requested_generation(query), expected) << query.value_or("(none)");
  }
}

TEST(ReloadEvent, IsOneEventWithCompactJsonData) {
  EXPECT_EQ(reload_event("/docs/", 7),
            "event: reload\ndata: {\"base_path\":\"/docs/\",\"generation\":7}\n\n");
  // The quote and the backslash are escaped and the slash is not. The generation must keep all its
  // digits, which a detour through a double would lose.
  EXPECT_EQ(reload_event("/a\"b\\/", 18446744073709551615ULL),
            "event: reload\ndata: {\"base_path\":\"/a\\\"b\\\\/\","
            "\"generation\":18446744073709551615}\n\n");
  // A line feed in the data would split the event; JSON escapes it.
  EXPECT_EQ(reload_event("/a\nb/", 1),
            "event: reload\ndata: {\"base_path\":\"/a\\nb/\",\"generation\":1}\n\n");
}

TEST(ReloadScript, IsSelfContainedAndUsesItsFixedTexts) {
  const std::string_view script = reload_script();
  EXPECT_TRUE(script.starts_with("(() => {"));
  EXPECT_TRUE(script.ends_with("})();\n"));
  // These texts tie the script to the rest: the path it is served under, the event's name and the
  // JSON key it reads.
  for (const char *text :
       {"__zarvo/reload.js", "\"events\"", "\"generation\"", "\"reload\"", "\"base_path\"",
        "EventSource", "location.reload()", "location.assign("}) {
    EXPECT_NE(script.find(text), std::string_view::npos) << text;
  }
  // Nothing is declared outside the function that calls itself.
  EXPECT_EQ(script.find("var "), std::string_view::npos);
}

} // namespace
} // namespace zarvo::server
