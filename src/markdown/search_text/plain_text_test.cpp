/*
 * Tests the conversion of raw HTML to plain text, the list of block elements, and the task labels
 * built on top of them. The label cases parse real Markdown, so they also depend on the parser's
 * events.
 */
#include "src/markdown/search_text/plain_text.h"

#include "src/markdown/search_text/task_labels.h"

#include <gtest/gtest.h>

namespace zarvo::markdown {
namespace {

TEST(HtmlPlainText, KeepsWhatAReaderSees) {
  const struct {
    std::string_view html;
    // Expected texts keep their trailing breaks, as the conversion does not trim. A break before
    // any text adds nothing, which is why an image with an empty alt gives an empty result.
    std::string_view text;
  } cases[] = {
      {"<p>One</p><p>Two</p>", "One\n\nTwo\n\n"},
      {"<style>p{}</style>Text<script>x()</script>", "Text"},
      {"<img alt=\"Logo\" src=\"a.png\">", "Logo\n\n"},
      {"<span>a</span><span>b</span>", "ab"},
      {"<script/>after", "after"},
      {"<template><p>hidden</p></template>shown", "shown"},
      {"<div>a<br>b</div>", "a\n\nb\n\n"},
      {"a<br/>b", "a\n\nb"},
      {"<p>A &amp; B</p><!-- note -->", "A & B\n\n"},
      {"<img src=\"x.png\" alt=\"\">", ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(html_to_plain_text(c.html), c.text) << c.html;
  }
}

TEST(HtmlPlainText, KnowsTheBlockElements) {
  for (std::string_view name :
       {"p",       "dl",      "dt",       "dd",       "h1",         "h2",        "h3",
        "h4",      "h5",      "h6",       "hr",       "li",         "ol",        "tr",
        "th",      "td",      "ul",       "br",       "div",        "nav",       "pre",
        "img",     "form",    "main",     "menu",     "aside",      "table",     "thead",
        "tbody",   "tfoot",   "dialog",   "figure",   "footer",     "header",    "hgroup",
        "legend",  "option",  "search",   "address",  "article",    "caption",   "details",
        "section", "summary", "fieldset", "optgroup", "blockquote", "figcaption"}) {
    EXPECT_TRUE(is_block_html_element(name)) << name;
  }
  // Names are compared with their case, so "P" is not found although "p" is.
  for (std::string_view name : {"span", "a", "em", "code", "P", ""}) {
    EXPECT_FALSE(is_block_html_element(name)) << name;
  }
}

TEST(TaskLabels, AreThePlainTextOfTheirOwnItems) {
  // Task lists and math are the only features on; the second label needs math for its "$x^2$".
  const MarkdownFeatures features{false, false, true, false, config::MathMode::mathml};
  const auto labels = [&](std::string_view text) {
    return collect_task_item_labels(collect_markdown_events(text, features));
  };
  using Labels = std::vector<std::optional<std::string>>;
  EXPECT_EQ(labels("- [ ] Read the *manual*\n"), (Labels{"Read the manual"}));
  EXPECT_EQ(labels("- [x] `make build` and $x^2$\n"), (Labels{"make build and x^2"}));
  // Each piece of HTML is converted alone, so "<br>" starts from an empty text, yields nothing,
  // and the letters join.
  EXPECT_EQ(labels("- [ ] a<br>b\n"), (Labels{"ab"}));
  // An item without text still gets an entry, which keeps labels and markers in step.
  EXPECT_EQ(labels("- [ ] \n- [x]   spaced\n  out  \n"), (Labels{std::nullopt, "spaced out"}));
  EXPECT_EQ(labels("- [ ] parent\n  - child\n  - [x] nested\n\n  after\n- plain\n"),
            (Labels{"parentafter", "nested"})); // block boundaries add nothing
}

} // namespace
} // namespace zarvo::markdown
