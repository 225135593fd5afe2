/*
 * Checks the choice of marker number and then the round trip: wrap a body in its markers, split it
 * out again, and get the surrounding output without them. The failing outputs are tried against
 * the same body and markers.
 */
#include "src/template/body_markers.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

TEST(ComponentBodyMarkers, TakesTheFirstNumberThatTheBodyDoesNotHold) {
  EXPECT_EQ(format_component_body_markers("").open, "<!--zarvo-component-body-open-0-->");
  EXPECT_EQ(format_component_body_markers("").close, "<!--zarvo-component-body-close-0-->");
  EXPECT_EQ(format_component_body_markers("<!--zarvo-component-body-open-0-->").open,
            "<!--zarvo-component-body-open-1-->");
  // The close marker rules out 0 and the open marker rules out 1, so the pair becomes 2.
  EXPECT_EQ(format_component_body_markers("a<!--zarvo-component-body-close-0-->"
                                          "<!--zarvo-component-body-open-1-->")
                .close,
            "<!--zarvo-component-body-close-2-->");
}

TEST(ComponentBodyMarkers, SplitsTheBodyOutOfTheOutput) {
  const std::string body = "<p>Hi</p>\n";
  const ComponentBodyMarkers m = format_component_body_markers(body);
  EXPECT_EQ(split_component_body("<div>" + m.open + body + m.close + "</div>", m, body),
            "<div>" + body + "</div>");
  // An empty body is valid: the markers then touch, and nothing remains between them.
  const ComponentBodyMarkers empty = format_component_body_markers("");
  EXPECT_EQ(split_component_body(empty.open + empty.close, empty, ""), "");

  const std::string once = "the component must preserve its Markdown body exactly once";
  // In order: no markers, two pairs, the pair reversed, an open marker whose angle brackets were
  // escaped, and a body that lost its final line feed. The escaped row spells out number 0, which
  // `m` has because the body holds no marker.
  struct Case {
    std::string output;
    std::string error;
  } cases[] = {
      {"<div></div>", once},
      {m.open + body + m.close + m.open + body + m.close, once},
      {m.close + body + m.open, once},
      {"&lt;!--zarvo-component-body-open-0--&gt;" + body + m.close, once},
      {m.open + "<p>Hi</p>" + m.close, "the component changed its rendered Markdown body"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(split_component_body(c.output, m, body), std::unexpected(c.error)) << c.output;
  }
}

} // namespace
} // namespace zarvo::templates
