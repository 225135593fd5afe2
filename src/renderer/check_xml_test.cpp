/*
 * Runs check_xml_renderer_output over tables of inputs and compares the whole result, either the
 * exact output text or the exact failure text. Each test fills an array of cases and hands it to
 * expect_cases with the element name and label to check against. A change to a message in the
 * check or in the event reader therefore shows up here as well as a change in the output.
 */
#include "src/renderer/check_xml.h"

#include <gtest/gtest.h>

#include <span>

namespace zarvo::renderer {
namespace {

// An absent class_text leaves the document element's tag as read, while a present one has the tag
// rebuilt, which also changes its spacing and quotes.
struct Case {
  std::string input;
  std::optional<std::string> class_text;
  std::expected<std::string, std::string> expected;
};

void expect_cases(std::span<const Case> cases, std::string_view element, std::string_view label) {
  for (const Case &c : cases) {
    const auto checked = check_xml_renderer_output(
        c.input, element, label,
        c.class_text ? std::optional<std::string_view>(*c.class_text) : std::nullopt);
    // The input is printed because all cases of a table share this one line. EXPECT_EQ lets the
    // remaining cases run after a mismatch.
    EXPECT_EQ(checked, c.expected) << c.input;
  }
}

std::unexpected<std::string> fails(std::string text) {
  return std::unexpected(std::move(text));
}

TEST(CheckXmlRendererOutput, KeepsMarkupAsReadAndDropsDeclarations) {
  // The cases show which spacing survives: "<g >" keeps its space, since a start tag is written
  // from its raw text, but "</g  >" becomes "</g>". An XML declaration is dropped even inside the
  // element, while other processing instructions stay.
  const Case cases[] = {
      {"<?xml version=\"1.0\"?>\n<svg/>", {}, "<svg/>"},
      {"\xEF\xBB\xBF<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"x.dtd\">\r\n\t<svg></svg>",
       {},
       "<svg></svg>"},
      {"<!DOCTYPE svg [<!ENTITY a \"b\">]><svg>&a;</svg>", {}, "<svg>&a;</svg>"},
      {"<!-- made -- by x --><svg/>\n", {}, "<!-- made -- by x --><svg/>\n"},
      {"<svg  width='2'><g ><text>a &nbsp; &#x41; <![CDATA[<&>]]></text></g  ></svg>",
       {},
       "<svg  width='2'><g ><text>a &nbsp; &#x41; <![CDATA[<&>]]></text></g></svg>"},
      {"<svg><?pi data?><?xml version=\"1.0\"?></svg>", {}, "<svg><?pi data?></svg>"},
      {"  &amp;  <svg/>", {}, "&amp;<svg/>"},
      {"<svg>\xC3\xA9</svg>", {}, "<svg>\xC3\xA9</svg>"},
  };
  expect_cases(cases, "svg", "SVG");
}

TEST(CheckXmlRendererOutput, RefusesWhatIsNotOneDocumentElement) {
  // Failures with text after the label and a colon come from the reader. "<svg>" has none, because
  // the reader reaches the end without complaint and only the depth count finds the open element.
  const Case cases[] = {
      {"", {}, fails("renderer returned malformed SVG")},
      {" \n ", {}, fails("renderer returned malformed SVG")},
      {"<svg><g></svg>",
       {},
       fails("renderer returned malformed SVG: end tag </svg> does not match the open "
             "element <g>")},
      {"<svg>", {}, fails("renderer returned malformed SVG")},
      {"<svg/></svg>",
       {},
       fails("renderer returned malformed SVG: end tag </svg> has no open element")},
      {"<svg/><svg/>", {}, fails("renderer returned more than one SVG document element")},
      {"<svg></svg><svg></svg>", {}, fails("renderer returned more than one SVG document element")},
      {"<html></html>", {}, fails("renderer returned SVG with a different document element")},
      {"<svg:svg/>", {}, fails("renderer returned SVG with a different document element")},
      {"<svg>a & b</svg>",
       {},
       fails("renderer returned malformed SVG: unterminated reference: & without ;")},
      {"<svg>\xFF</svg>", {}, fails("renderer returned non-UTF-8 SVG")},
      {"<svg", {}, fails("renderer returned malformed SVG: unclosed tag")},
      {"<svg><!-- x</svg>", {}, fails("renderer returned malformed SVG: unclosed comment")},
  };
  expect_cases(cases, "svg", "SVG");
}

TEST(CheckXmlRendererOutput, AddsTheClassToTheDocumentElement) {
  // The same tag appears once without an end tag, which fails although the tag can be rebuilt, and
  // once with it. There "a&amp;" and the added q"< with a tab are joined by a space and escaped
  // together, the tab as &#9;.
  const Case cases[] = {
      {"<svg/>", "b", "<svg class=\"b\"/>"},
      {"<svg class=\"a\"><g class=\"z\"/></svg>", "b", "<svg class=\"a b\"><g class=\"z\"/></svg>"},
      {"<svg class=''>x</svg>", "b", "<svg class=\"b\">x</svg>"},
      {"<svg\n  width='1'   class=\"a&amp;\" x=\"2\">", "q\"<",
       fails("renderer returned malformed SVG")},
      {"<svg\n  width='1'   class=\"a&amp;\" x=\"2\"></svg>", "q\"<\t",
       "<svg width=\"1\" class=\"a&amp; q&quot;&lt;&#9;\" x=\"2\"></svg>"},
      {"<svg title='say \"hi\"'/>", "b", "<svg title=\"say &quot;hi&quot;\" class=\"b\"/>"},
      {"<svg a=\"1\" a=\"2\"/>", "b",
       fails("renderer returned malformed SVG: duplicate attribute a")},
      {"<svg class=\"&bogus;\"/>", "b",
       fails("renderer returned malformed SVG: unrecognized entity &bogus;")},
  };
  expect_cases(cases, "svg", "SVG");
}

TEST(CheckXmlRendererOutput, ChecksMathMlByItsOwnElement) {
  // With "math" as the element, an svg document element is refused, and the label MathML appears
  // in the message.
  const Case cases[] = {
      {"<math><mi>x</mi></math>", {}, "<math><mi>x</mi></math>"},
      {"<svg/>", {}, fails("renderer returned MathML with a different document element")},
  };
  expect_cases(cases, "math", "MathML");
}

} // namespace
} // namespace zarvo::renderer
