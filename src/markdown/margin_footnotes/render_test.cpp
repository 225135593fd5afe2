/*
 * Pins the HTML of margin footnotes, from the single pieces up to a whole content. Texts are
 * planned and rendered with the same features, so the offsets in the plan meet those of the
 * events. The remaining cases break that agreement on purpose, with too few messages or a
 * different text, and expect an error.
 */
#include "src/markdown/margin_footnotes/render.h"

#include <gtest/gtest.h>

namespace zarvo::markdown {
namespace {

config::MarkdownConfig footnote_config() {
  config::MarkdownConfig config;
  config.extensions = {config::MarkdownExtension::footnotes};
  return config;
}

MarkdownRenderSettings settings() {
  return {features_of(footnote_config()), nullptr};
}

std::expected<MarginFootnotePlan, MarginFootnoteDiagnostic> plan_of(std::string_view text) {
  // Uses the features of settings(), as the rendering does; a different parse could move the
  // offsets that the plan is keyed by.
  return plan_margin_footnotes("a.md", text, collect_markdown_events(text, settings().features),
                               "body", "note-marker");
}

std::expected<std::string, MarkdownError> render(std::string_view text,
                                                 std::vector<std::string> messages) {
  auto plan = plan_of(text);
  EXPECT_TRUE(plan) << (plan ? "" : plan.error().message);
  return render_margin_footnote_blocks(text, settings(), PassInputs{}, *plan, messages);
}

// Expected notes are built with the writers under test. Their exact text is checked separately in
// WritesTheFixedPieces, so these comparisons cover only order and placement.
std::string note(int number, int ordinal, std::string_view message, std::string_view body) {
  std::string out;
  write_margin_footnote_toggle(out, ordinal, message);
  write_margin_footnote_note(out, number, ordinal, body);
  return out;
}

TEST(MarginFootnoteMarkup, WritesTheFixedPieces) {
  std::string out;
  // Number 2 and ordinal 3 differ so that a mix-up of the two would show: the id ends in 3 and the
  // visible text is 2.
  write_margin_footnote_marker(out, 2, 3);
  EXPECT_EQ(out, "<sup class=\"zarvo-footnote-marker\"><label "
                 "for=\"__zarvo-footnote-toggle-3\">2</label></sup>");
  out.clear();
  write_margin_footnote_toggle(out, 3, "Note \"2\" & <more>");
  EXPECT_EQ(out, "<input class=\"zarvo-footnote-toggle\" id=\"__zarvo-footnote-toggle-3\" "
                 "type=\"checkbox\" aria-label=\"Note &quot;2&quot; &amp; &lt;more&gt;\" "
                 "aria-controls=\"__zarvo-footnote-note-3\" "
                 "aria-describedby=\"__zarvo-footnote-note-3\">");
  out.clear();
  write_margin_footnote_note(out, 2, 3, "<p>x</p>\n");
  EXPECT_EQ(out, "<aside class=\"zarvo-footnote-note\" id=\"__zarvo-footnote-note-3\" "
                 "role=\"doc-footnote\"><span class=\"zarvo-footnote-number\" "
                 "aria-hidden=\"true\">2</span><p>x</p>\n</aside>");
}

TEST(RenderMarginFootnoteBlocks, PutsEachNoteAfterItsBlock) {
  // "a" is referenced first and third, so its body appears twice, both times as number 1 but with
  // ordinals 1 and 3.
  const std::string text = "One[^a] two[^b].\n\nPlain.\n\n## Again[^a]\n\n[^a]: Alpha.\n\n"
                           "[^b]: Beta.\n";
  auto html = render(text, {"Note 1", "Note 2"});
  ASSERT_TRUE(html) << error_text(html.error());
  std::string marker_a1, marker_b, marker_a3;
  write_margin_footnote_marker(marker_a1, 1, 1);
  write_margin_footnote_marker(marker_b, 2, 2);
  write_margin_footnote_marker(marker_a3, 1, 3);
  // No line break stands between a closing div and the next paragraph, since the div is appended
  // directly and each event has a fresh writer. The definitions themselves leave nothing at the
  // end.
  EXPECT_EQ(*html, "<div class=\"zarvo-annotated-block\"><p>One" + marker_a1 + " two" + marker_b +
                       ".</p>\n" + note(1, 1, "Note 1", "<p>Alpha.</p>\n") +
                       note(2, 2, "Note 2", "<p>Beta.</p>\n") + "</div><p>Plain.</p>\n" +
                       "<div class=\"zarvo-annotated-block\"><h2>Again" + marker_a3 + "</h2>\n" +
                       note(1, 3, "Note 1", "<p>Alpha.</p>\n") + "</div>");
}

TEST(RenderMarginFootnoteBlocks, WithoutFootnotesWritesTheEventsAlone) {
  // The plan has no notes here, so no message is needed and no block is wrapped.
  auto html = render("# Title\n\n- a\n- b\n", {});
  ASSERT_TRUE(html);
  EXPECT_EQ(*html, "<h1>Title</h1>\n<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n");
}

TEST(RenderMarginFootnoteBlocks, RefusesAPlanThatNoLongerMatches) {
  const std::string text = "One[^a].\n\nTwo[^b].\n\n[^a]: A\n\n[^b]: B\n";
  // Note 1 finds its message, but "b" has number 2 and only one message exists.
  auto short_messages = render(text, {"only one"});
  ASSERT_FALSE(short_messages);
  EXPECT_EQ(std::get<MarginFootnotes>(short_messages.error()).message,
            "the localized margin-footnote marker is unavailable");
  // The error arises at the end event of the second paragraph, whose range starts at offset 10, so
  // the span points at the paragraph and not at the reference.
  EXPECT_EQ(error_span(short_messages.error()).start, text.find("Two"));

  auto plan = plan_of(text);
  ASSERT_TRUE(plan);
  const std::vector<std::string> messages = {"1", "2"};
  // The plan knows references at 3 and 13, while the new text has its own at 6. The paragraph at 0
  // still matches a planned block, so only the reference lookup fails.
  auto other = render_margin_footnote_blocks("Moved [^a].\n\n[^a]: A\n", settings(), PassInputs{},
                                             *plan, messages);
  ASSERT_FALSE(other);
  EXPECT_EQ(std::get<MarginFootnotes>(other.error()).message,
            "the resolved margin-footnote plan no longer matches its Markdown source");
}

} // namespace
} // namespace zarvo::markdown
