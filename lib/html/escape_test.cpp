#include "lib/html/escape.h"

#include <gtest/gtest.h>

#include <random>

namespace html {
namespace {

std::string escaped(std::string_view text, Escape escape) {
  std::string out = "[";
  append_escaped(out, text, escape);
  EXPECT_EQ(out.size() - 1, escaped_length(text, escape)) << text;
  return out.substr(1);
}

TEST(Escape, EachFormReplacesItsCharacters) {
  struct Case {
    std::string_view input;
    std::string_view text;
    std::string_view double_quote;
    std::string_view attribute;
    std::string_view xml;
    std::string_view xml_attribute;
  };
  const Case cases[] = {
      {"", "", "", "", "", ""},
      {"plain caf\xC3\xA9", "plain caf\xC3\xA9", "plain caf\xC3\xA9", "plain caf\xC3\xA9",
       "plain caf\xC3\xA9", "plain caf\xC3\xA9"},
      {"a<b>&c", "a&lt;b&gt;&amp;c", "a&lt;b&gt;&amp;c", "a&lt;b&gt;&amp;c", "a&lt;b&gt;&amp;c",
       "a&lt;b&gt;&amp;c"},
      {R"(say "it's")", R"(say "it's")", "say &quot;it's&quot;", "say &quot;it&#39;s&quot;",
       "say &quot;it&apos;s&quot;", "say &quot;it&apos;s&quot;"},
      // An entity already in the text is escaped again.
      {"&amp;", "&amp;amp;", "&amp;amp;", "&amp;amp;", "&amp;amp;", "&amp;amp;"},
      {"a\tb\nc\rd", "a\tb\nc\rd", "a\tb\nc\rd", "a\tb\nc\rd", "a\tb\nc\rd", "a&#9;b&#10;c&#13;d"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(escaped(c.input, Escape::Text), c.text) << c.input;
    EXPECT_EQ(escaped(c.input, Escape::DoubleQuote), c.double_quote) << c.input;
    EXPECT_EQ(escaped(c.input, Escape::Attribute), c.attribute) << c.input;
    EXPECT_EQ(escaped(c.input, Escape::Xml), c.xml) << c.input;
    EXPECT_EQ(escaped(c.input, Escape::XmlAttribute), c.xml_attribute) << c.input;
  }
}

// Text is searched for what to escape sixteen bytes at a time where the
// processor allows; the result must be that of escaping byte by byte, with
// the escapes anywhere in a block or in the tail after the last block.
TEST(Escape, AgreesWithByteByByte) {
  const auto one_by_one = [](std::string_view text, Escape escape) {
    std::string out;
    for (char c : text) {
      std::string one(1, c);
      out += escaped(one, escape);
    }
    return out;
  };
  std::mt19937 random(11);
  const std::string_view alphabet("&<>\"'a \n\t\r\0\xC3\xA9", 13);
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 60, 'x');
    const std::size_t odds = 1 + random() % 30;
    for (char &c : text) {
      if (random() % odds == 0) {
        c = alphabet[random() % alphabet.size()];
      }
    }
    for (Escape escape : {Escape::Text, Escape::DoubleQuote, Escape::Attribute, Escape::Xml,
                          Escape::XmlAttribute}) {
      ASSERT_EQ(escaped(text, escape), one_by_one(text, escape)) << text;
    }
  }
}

} // namespace
} // namespace html
