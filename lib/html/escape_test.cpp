#include "lib/html/escape.h"

#include <gtest/gtest.h>

namespace html {
namespace {

TEST(Escape, TextAndAttributeForms) {
  struct Case {
    std::string_view input;
    std::string_view text;
    std::string_view attribute;
  };
  const Case cases[] = {
      {"", "", ""},
      {"plain caf\xC3\xA9", "plain caf\xC3\xA9", "plain caf\xC3\xA9"},
      {"a<b>&c", "a&lt;b&gt;&amp;c", "a&lt;b&gt;&amp;c"},
      {R"(say "it's")", R"(say "it's")", "say &quot;it&#39;s&quot;"},
      // An entity already in the text is escaped again.
      {"&amp;", "&amp;amp;", "&amp;amp;"},
      {"<<>>", "&lt;&lt;&gt;&gt;", "&lt;&lt;&gt;&gt;"},
  };
  for (const Case &c : cases) {
    std::string text = "[";
    append_escaped_text(text, c.input);
    EXPECT_EQ(text, "[" + std::string(c.text)) << c.input;
    std::string attribute = "[";
    append_escaped_attribute(attribute, c.input);
    EXPECT_EQ(attribute, "[" + std::string(c.attribute)) << c.input;
  }
}

} // namespace
} // namespace html
