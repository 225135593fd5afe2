/*
 * Checks how references and definitions in a Markdown text become a margin footnote plan, and
 * which texts are refused. Each case parses a short text with footnotes and tables on, hands the
 * events to plan_margin_footnotes, and compares either the offsets in the plan or the message and
 * span of the diagnostic. Offsets are bytes into the same string that was parsed, so expected
 * values come from searching that string.
 */
#include "src/markdown/margin_footnotes/plan.h"

#include "src/diagnostics/report.h"

#include <gtest/gtest.h>

namespace zarvo::markdown {
namespace {

// Tables must be on for the refusal of a reference in a table cell: without the extension the
// pipes would be plain paragraph text, which can carry a note.
config::MarkdownConfig footnotes_and_tables() {
  config::MarkdownConfig config;
  config.extensions = {config::MarkdownExtension::footnotes, config::MarkdownExtension::tables};
  return config;
}

std::expected<MarginFootnotePlan, MarginFootnoteDiagnostic> plan(std::string_view text) {
  // The events must come from this same text, because the plan is keyed by byte offsets into it.
  return plan_margin_footnotes("content/en/essay.md", text,
                               collect_markdown_events(text, features_of(footnotes_and_tables())),
                               "body", "footnote-marker");
}

// The failure's message and the text under its span.
std::pair<std::string, std::string> failure(std::string_view text) {
  auto planned = plan(text);
  if (planned) {
    // A text that plans after all is recorded as a failure here, and the empty pair then differs
    // from the expected message too.
    ADD_FAILURE() << "planned: " << text;
    return {};
  }
  const diagnostics::Span span = planned.error().span;
  return {planned.error().message, std::string(text.substr(span.offset, span.length))};
}

TEST(MarginFootnotePlan, NumbersLabelsAndOrdersReferences) {
  // The references start at offsets 3, 11 and 26, and the carrying blocks at 0 (the paragraph) and
  // 18 (the heading).
  const std::string text = "One[^a] two[^b].\n\n## Three[^a]\n\n[^a]: A\n\n[^b]: B\n";
  auto planned = plan(text);
  ASSERT_TRUE(planned) << planned.error().message;
  EXPECT_EQ(planned->content, "body");
  EXPECT_EQ(planned->marker_message, "footnote-marker");
  // The search for the second "[^a]" starts at b, which skips the one at 3 and stops at 26, before
  // the definition.
  const std::size_t a = text.find("[^a]"), b = text.find("[^b]"), a2 = text.find("[^a]", b);
  // The second reference to "a" keeps number 1 but gets ordinal 3: numbers follow distinct labels,
  // ordinals count references.
  EXPECT_EQ(planned->notes, (std::map<std::uint64_t, PlannedMarginNote>{
                                {a, {"a", 1, 1}}, {b, {"b", 2, 2}}, {a2, {"a", 1, 3}}}));
  EXPECT_EQ(planned->blocks, (std::map<std::uint64_t, std::vector<std::uint64_t>>{
                                 {0, {a, b}}, {text.find("## Three"), {a2}}}));
}

TEST(MarginFootnotePlan, AcceptsReferencesInPlainProseOnly) {
  // Emphasis around a reference does not matter, while "[^x]" in code, in a directive's options or
  // behind a backslash is no reference at all. Raw HTML is accepted when its paragraph carries no
  // note.
  for (std::string_view text : {
           "*Emphasised[^a]* and **strong**.\n\n[^a]: A\n",
           "Inline `[^x]` code and \\[^y] escaped[^a].\n\n[^a]: A\n",
           ":::picture\nalt = '[^x]'\n:::\n\nText[^a].\n\n[^a]: A\n",
           "No notes at all, <b>bold</b>.\n",
           // Code blocks show "[^x]" literally; the pass chain accepts them too.
           "```\nlet a = b[^x];\n```\n\n    [^y]\n\nText[^a].\n\n[^a]: A\n",
       }) {
    auto planned = plan(text);
    EXPECT_TRUE(planned) << text << ": " << (planned ? "" : planned.error().message);
  }
  EXPECT_TRUE(plan("Nothing here.\n")->notes.empty());
}

TEST(MarginFootnotePlan, RefusesWhatCannotCarryANote) {
  const std::string no_block = "margin footnote references need an ordinary paragraph or heading";
  // Some texts break two rules, which fixes the order of the checks. In the last one "z" and "b"
  // are unreferenced and "c" is undefined, and the report names "b", neither the earlier "z" nor
  // "c". "[^Note]" does not reference "[^note]", as labels differ by case.
  const struct {
    std::string_view text;
    std::string message;
    std::string at;
  } cases[] = {
      {"- item[^a]\n\n[^a]: A\n", no_block, "[^a]"},
      {"> quote[^a]\n\n[^a]: A\n", no_block, "[^a]"},
      {"| h |\n|---|\n| c[^a] |\n\n[^a]: A\n", no_block, "[^a]"},
      {"[link[^a]](x)\n\n[^a]: A\n", no_block, "[^a]"},
      {"x[^a]\n\n[^a]: A[^b]\n\n[^b]: B\n",
       "a margin footnote definition cannot contain another footnote reference", "[^b]"},
      {"x[^a] <b>y</b>\n\n[^a]: A\n",
       "a margin footnote paragraph or heading cannot contain raw HTML", "[^a]"},
      {"x[^Note]\n\n[^note]: A\n", "margin footnote definition \"note\" is not referenced",
       "[^note]: A\n"},
      {"x[^missing]\n", "margin footnote reference \"missing\" has no definition", "[^missing]"},
      {"[^z]: Z\n\n[^b]: B\n\nx[^c]\n", "margin footnote definition \"b\" is not referenced",
       "[^b]: B\n"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(failure(c.text), std::pair(c.message, c.at)) << c.text;
  }
}

TEST(MarginFootnotePlan, ReportsADuplicateDefinitionWithTheFirst) {
  const std::string text = "x[^a]\n\n[^a]: one\n\n[^a]: two\n";
  auto planned = plan(text);
  ASSERT_FALSE(planned);
  EXPECT_EQ(diagnostics::render_report(MarginFootnoteDiagnosticView(planned.error()), false),
            "margin footnote definition \"a\" is declared more than once\n"
            "  code: zarvo::markdown::margin_footnotes\n"
            "  --> content/en/essay.md:5:1\n"
            "  |\n"
            "5 | [^a]: two\n"
            "  | ^^^^^^^^^ duplicate definition\n"
            "  |\n"
            "  help: keep one definition for each footnote label\n"
            "\n"
            "note: first definition of this margin footnote\n"
            "  --> content/en/essay.md:3:1\n"
            "  |\n"
            "3 | [^a]: one\n"
            "  | ^^^^^^^^^ first definition here\n"
            "  |");
}

} // namespace
} // namespace zarvo::markdown
