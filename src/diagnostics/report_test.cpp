/*
 * Compares rendered reports with their expected text. The input is built from FakeDiagnostic
 * objects, whose fields are the answers themselves; labelled() makes the usual case of one label
 * over one source, and a test then changes single fields to add a code, a cause, a nested
 * diagnostic or related ones. Two tables of cases cover unusual spans and long lines, and the
 * colour tests check the escapes as well as the text left once they are removed.
 */
#include "src/diagnostics/report.h"

#include "src/diagnostics/system_error.h"

#include <gtest/gtest.h>

namespace zarvo::diagnostics {
namespace {

// A diagnostic whose every answer is set by the test.
struct FakeDiagnostic : Diagnostic {
  std::string text;
  std::optional<std::string> code_text;
  std::optional<std::string> help_text;
  // Shared, so that the copies made in related() point to the same text.
  std::shared_ptr<DiagnosticSource> source;
  std::optional<std::vector<Label>> label_list;
  std::vector<std::shared_ptr<FakeDiagnostic>> related_list;
  std::shared_ptr<Diagnostic> cause_diagnostic;
  std::shared_ptr<Diagnostic> nested;

  std::string message() const override { return text; }
  const Diagnostic *cause() const override { return cause_diagnostic.get(); }
  std::optional<std::string> code() const override { return code_text; }
  std::optional<std::string> help() const override { return help_text; }
  const DiagnosticSource *source_code() const override { return source.get(); }
  std::optional<std::vector<Label>> labels() const override { return label_list; }
  std::optional<RelatedList> related() const override {
    // An empty list answers "absent", so a test that adds no related diagnostics exercises that
    // path of the reporter.
    if (related_list.empty()) {
      return std::nullopt;
    }
    RelatedList list;
    for (const auto &r : related_list) {
      // The returned list must own its elements, while the test keeps its own through shared
      // pointers, so each one is copied. The copy carries its related_list along, which is what
      // lets deeper levels be reached.
      list.push_back(std::make_unique<FakeDiagnostic>(*r));
    }
    return list;
  }
  const Diagnostic *diagnostic_source() const override { return nested.get(); }
};

// Builds a diagnostic with exactly one label. Passing {} as the label leaves its text absent, so
// the carets stand alone.
std::shared_ptr<FakeDiagnostic> labelled(std::string message, std::string name, std::string text,
                                         Span span, std::optional<std::string> label) {
  auto d = std::make_shared<FakeDiagnostic>();
  d->text = std::move(message);
  d->source = std::make_shared<DiagnosticSource>(
      DiagnosticSource{std::move(text), std::move(name), "TOML"});
  d->label_list = std::vector<Label>{{std::move(label), span, false}};
  return d;
}

// The main span starts at byte 16: 7 bytes for "[page]" and its line break, then 9 up to and
// including the opening quote. That makes column 10, and the 9 covered bytes are three characters,
// drawn as 6 carets.
TEST(Report, FullDiagnosticWithRelatedOriginsAndWideCharacters) {
  // "日本語" sits after 9 one-column characters; each of its characters is
  // three bytes and two columns wide.
  auto main = labelled("duplicate key", "site/a.toml", "[page]\ntitle = \"日本語\"\n", Span{16, 9},
                       "second here");
  main->code_text = "zarvo::test::duplicate";
  main->help_text = "remove one";
  std::string eleven_lines;
  for (int i = 1; i <= 11; ++i) {
    eleven_lines += "k" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  }
  // A decomposed "é" (e + U+0301) on line 12: the combining mark takes no column.
  const std::size_t e_offset = eleven_lines.size() + 3;
  // The span's three bytes are the "e" and the two-byte mark after it, which together get a single
  // caret at column 4.
  main->related_list.push_back(labelled("first declared here", "b.toml",
                                        eleven_lines + "cafe\u0301 = 1\n", Span{e_offset, 3},
                                        "first here"));
  main->related_list.push_back(labelled("end of file", "c.toml", "x = 1\n", Span{6, 0}, {}));

  EXPECT_EQ(render_report(*main, false), "duplicate key\n"
                                         "  code: zarvo::test::duplicate\n"
                                         "  --> site/a.toml:2:10\n"
                                         "   |\n"
                                         " 2 | title = \"日本語\"\n"
                                         "   |          ^^^^^^ second here\n"
                                         "   |\n"
                                         "  help: remove one\n"
                                         "\n"
                                         "note: first declared here\n"
                                         "  --> b.toml:12:4\n"
                                         "   |\n"
                                         "12 | cafe\u0301 = 1\n"
                                         "   |    ^ first here\n"
                                         "   |\n"
                                         "\n"
                                         "note: end of file\n"
                                         "  --> c.toml:1:6\n"
                                         "   |\n"
                                         " 1 | x = 1\n"
                                         "   |      ^\n"
                                         "   |");
}

// With nothing but a message the report is that message unchanged, its inner line break included.
TEST(Report, LeavesOutWhatIsNotAnswered) {
  FakeDiagnostic bare;
  bare.text = "could not find a site root\nsecond line";
  EXPECT_EQ(render_report(bare, false), "could not find a site root\nsecond line");

  // Labels without a source, and a source without labels, give no excerpt.
  auto no_source = labelled("m", "f", "x", Span{0, 1}, "l");
  no_source->source.reset();
  EXPECT_EQ(render_report(*no_source, false), "m");
  auto no_labels = labelled("m", "f", "x", Span{0, 1}, "l");
  no_labels->label_list.reset();
  EXPECT_EQ(render_report(*no_labels, false), "m");
}

TEST(Report, PrintsTheCauseChainOutermostFirst) {
  auto inner = std::make_shared<FakeDiagnostic>();
  inner->text = "inner";
  auto outer = std::make_shared<FakeDiagnostic>();
  outer->text = "outer";
  outer->cause_diagnostic = inner;
  FakeDiagnostic top;
  top.text = "could not inspect content/en";
  // Present but empty, which differs from absent: the help line is still printed, with nothing
  // after "help: ".
  top.help_text = "";
  top.cause_diagnostic = outer;
  EXPECT_EQ(render_report(top, false), "could not inspect content/en\n"
                                       "  help: \n"
                                       "  caused by: outer\n"
                                       "  caused by: inner");
  // The expected text joins the platform's wording for the error with its number, 2.
  const SystemError missing(std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_EQ(missing.message(), "No such file or directory (os error 2)");
}

// The replacement is complete: neither the message nor the code of the owner may appear in the
// report.
TEST(Report, ShowsANestedDiagnosticInPlaceOfItsOwner) {
  auto shown = labelled("inner message", "f", "abc", Span{1, 1}, "here");
  FakeDiagnostic owner;
  owner.text = "outer message";
  owner.code_text = "zarvo::hidden";
  owner.nested = shown;
  EXPECT_EQ(render_report(owner, false), "inner message\n"
                                         "  --> f:1:2\n"
                                         "  |\n"
                                         "1 | abc\n"
                                         "  |  ^ here\n"
                                         "  |");
}

// Deeper levels are not indented: "leaf" is related to "middle", yet its note starts at the left
// edge like the one above it.
TEST(Report, RelatedDiagnosticsNestRecursively) {
  auto leaf = std::make_shared<FakeDiagnostic>();
  leaf->text = "leaf";
  auto middle = std::make_shared<FakeDiagnostic>();
  middle->text = "middle";
  middle->code_text = "zarvo::x::y";
  middle->related_list.push_back(leaf);
  FakeDiagnostic top;
  top.text = "top";
  top.related_list.push_back(middle);
  EXPECT_EQ(render_report(top, false), "top\n\nnote: middle\n  code: zarvo::x::y\n\nnote: leaf");
}

struct ExcerptCase {
  const char *what;
  std::string text;
  Span span;
  // The message line is added by the loops that use the cases, so it is not repeated here.
  std::string expected; // from the "-->" line on
};

TEST(Report, ExcerptLayout) {
  // Columns count characters while carets follow display width. After a tab, "key" is at column 2
  // but its carets start 4 columns in. In "ab\r\ncd" offset 3 is the line feed within the break,
  // so the caret goes after "b" at column 3. Offset 1 in the three-byte character falls in its
  // middle, so the whole character is marked from column 1 with two carets.
  const ExcerptCase cases[] = {
      {"tab shown as four spaces", "\tkey = 1", Span{1, 3},
       "  --> f:1:2\n  |\n1 |     key = 1\n  |     ^^^ L\n  |"},
      {"zero-length span", "abc", Span{1, 0}, "  --> f:1:2\n  |\n1 | abc\n  |  ^ L\n  |"},
      {"span past the end", "ab\ncd\n", Span{40, 3}, "  --> f:2:3\n  |\n2 | cd\n  |   ^ L\n  |"},
      {"span ending one byte past the end", "ab", Span{1, 2},
       "  --> f:1:2\n  |\n1 | ab\n  |  ^ L\n  |"},
      {"offset inside CRLF", "ab\r\ncd", Span{3, 0}, "  --> f:1:3\n  |\n1 | ab\n  |   ^ L\n  |"},
      {"span over a line break", "ab\ncd", Span{1, 3},
       "  --> f:1:2\n  |\n1 | ab\n  |  ^\n2 | cd\n  | ^ L\n  |"},
      {"span of the line break alone", "ab\ncd", Span{2, 1},
       "  --> f:1:3\n  |\n1 | ab\n  |   ^ L\n  |"},
      {"empty text", "", Span{0, 0}, "  --> f:1:1\n  |\n1 |\n  | ^ L\n  |"},
      {"control character and bad byte", "a\x1b\xFFz", Span{3, 1},
       "  --> f:1:4\n  |\n1 | a\uFFFD\uFFFDz\n  |    ^ L\n  |"},
      {"mid-character offset", "\xE6\x97\xA5x", Span{1, 1},
       "  --> f:1:1\n  |\n1 | \u65e5x\n  | ^^ L\n  |"},
  };
  for (const ExcerptCase &c : cases) {
    auto d = labelled("m", "f", c.text, c.span, "L");
    // The case's name is printed on failure, since the loop gives no other hint of which one
    // broke.
    EXPECT_EQ(render_report(*d, false), "m\n" + c.expected) << c.what;
  }
}

TEST(Report, LongSpansShowFirstThreeAndLastTwoLines) {
  std::string text;
  for (int i = 1; i <= 10; ++i) {
    text += "line" + std::to_string(i) + "\n";
  }
  // From "ine2" on line 2 through "li" of line 9: eight lines.
  auto d = labelled("m", "f", text, Span{7, text.find("line9") + 2 - 7}, "span");
  EXPECT_EQ(render_report(*d, false), "m\n"
                                      "  --> f:2:2\n"
                                      "  |\n"
                                      "2 | line2\n"
                                      "  |  ^^^^\n"
                                      "3 | line3\n"
                                      "  | ^^^^^\n"
                                      "4 | line4\n"
                                      "  | ^^^^^\n"
                                      "...\n"
                                      "8 | line8\n"
                                      "  | ^^^^^\n"
                                      "9 | line9\n"
                                      "  | ^^ span\n"
                                      "  |");
  // Six lines are shown whole.
  auto six = labelled("m", "f", text, Span{0, text.find("line6") + 1}, {});
  EXPECT_EQ(render_report(*six, false).find("..."), std::string::npos);
}

// Repeats a whole piece, because the count constructor of std::string takes a single char and the
// character used below is three bytes long.
std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) {
    out += piece;
  }
  return out;
}

// A line wider than 120 columns shows 100 of them around the start of the
// label, 30 before it where there is room, with "..." for each cut end.
TEST(Report, LongLinesAreCutAroundTheLabel) {
  // 500 columns with the label at 250. The cut keeps columns 220 to 319: 30 of "a", the 3 of "key"
  // and 67 of "b". The leading "..." moves the carets 3 further, to offset 33.
  const std::string middle = std::string(250, 'a') + "key" + std::string(247, 'b');
  // 201 columns. The "a" and 49 wide characters fill 99; a fiftieth would end at 101, so it is
  // left out whole instead of being split, and the shown part is one column short of 100.
  const std::string wide = "a" + repeated("\u65e5", 100);
  // Near the end there is too little text after the label to fill 100 columns, so more is kept
  // before it: of 303 columns the last 100 are shown, from 203 on. The label at 302 is then 99
  // columns in, or 102 with the leading "...". A label past the end sits one column further, at
  // 103. In the 200 KB case the carets stop at the cut and do not run under the "...".
  const ExcerptCase cases[] = {
      {"a 200 KB line labelled whole", std::string(200000, 'x'), Span{0, 200000},
       "  --> f:1:1\n  |\n1 | " + std::string(100, 'x') + "...\n  | " + std::string(100, '^') +
           " L\n  |"},
      {"a label in the middle", middle, Span{250, 3},
       "  --> f:1:251\n  |\n1 | ..." + std::string(30, 'a') + "key" + std::string(67, 'b') +
           "...\n  | " + std::string(33, ' ') + "^^^ L\n  |"},
      {"a label near the end", std::string(300, 'a') + "end", Span{302, 1},
       "  --> f:1:303\n  |\n1 | ..." + std::string(97, 'a') + "end\n  | " + std::string(102, ' ') +
           "^ L\n  |"},
      {"a label past the end", std::string(300, 'a') + "end", Span{303, 0},
       "  --> f:1:304\n  |\n1 | ..." + std::string(97, 'a') + "end\n  | " + std::string(103, ' ') +
           "^ L\n  |"},
      {"120 columns are shown whole", std::string(120, 'a'), Span{119, 1},
       "  --> f:1:120\n  |\n1 | " + std::string(120, 'a') + "\n  | " + std::string(119, ' ') +
           "^ L\n  |"},
      {"a wide character across the cut", wide, Span{1, 6},
       "  --> f:1:2\n  |\n1 | a" + repeated("\u65e5", 49) + "...\n  |  ^^^^ L\n  |"},
  };
  for (const ExcerptCase &c : cases) {
    auto d = labelled("m", "f", c.text, c.span, "L");
    EXPECT_EQ(render_report(*d, false), "m\n" + c.expected) << c.what;
  }
}

// Both limits apply at once: ten covered lines lose the middle five, and each remaining line of
// 300 columns is cut to 100.
TEST(Report, ALongSpanOfLongLinesIsCutBothWays) {
  std::string text;
  // One letter per line, "a" to "j", so a row taken from the wrong line shows up in the
  // comparison.
  for (char c = 'a'; c < 'a' + 10; ++c) {
    text += std::string(300, c) + "\n";
  }
  // The span runs from byte 5 to the end of the text. The final line break lies inside it but adds
  // no eleventh row.
  auto d = labelled("m", "f", text, Span{5, text.size() - 5}, "all");
  // The shown line `number` of `c`s, its carets from `offset` on.
  const auto rows = [](std::string number, char c, std::size_t offset) {
    return number + " | " + std::string(100, c) + "...\n   | " + std::string(offset, ' ') +
           std::string(100 - offset, '^');
  };
  EXPECT_EQ(render_report(*d, false), "m\n  --> f:1:6\n   |\n" + rows(" 1", 'a', 5) + "\n" +
                                          rows(" 2", 'b', 0) + "\n" + rows(" 3", 'c', 0) +
                                          "\n...\n" + rows(" 9", 'i', 0) + "\n" +
                                          rows("10", 'j', 0) + " all\n   |");
}

// Colour changes nothing of what is shown.
TEST(Report, ColourCutsLongLinesAlike) {
  auto d = labelled("m", "f", std::string(250, 'a') + "key" + std::string(247, 'b'), Span{250, 3},
                    "here");
  std::string coloured = render_report(*d, true);
  // Removes each escape from its ESC byte through the next "m". The parameters hold digits and
  // semicolons only, so that "m" is the end of the escape and not the message, which is itself
  // "m".
  for (std::size_t escape; (escape = coloured.find('\x1b')) != std::string::npos;) {
    coloured.erase(escape, coloured.find('m', escape) + 1 - escape);
  }
  EXPECT_EQ(coloured, render_report(*d, false));
}

TEST(Report, OneExcerptPerLabelInOrder) {
  // The labels end up with spans at 0, 2 and 1, so a reporter that sorted them by position would
  // fail here.
  auto d = labelled("m", "f", "abc", Span{2, 1}, "second");
  d->label_list->insert(d->label_list->begin(), Label{"first", Span{0, 1}, false});
  // A label without text, last in the list, has its carets end the row with no space after them.
  d->label_list->push_back(Label{std::nullopt, Span{1, 1}, false});
  EXPECT_EQ(render_report(*d, false), "m\n"
                                      "  --> f:1:1\n  |\n1 | abc\n  | ^ first\n  |\n"
                                      "  --> f:1:3\n  |\n1 | abc\n  |   ^ second\n  |\n"
                                      "  --> f:1:2\n  |\n1 | abc\n  |  ^\n  |");
}

// Shows where each colour begins and ends. The carets and their label share one escape pair, with
// the spaces before them outside it; the help line is coloured from its indent on, while only the
// value of the code is; the source name and the line's own text stay plain.
TEST(Report, ColourMode) {
  auto d = labelled("bad", "f", "ab", Span{0, 1}, "here");
  d->code_text = "zarvo::c";
  d->help_text = "fix";
  EXPECT_EQ(render_report(*d, true), "\x1b[1mbad\x1b[0m\n"
                                     "  code: \x1b[35mzarvo::c\x1b[0m\n"
                                     "  \x1b[34m-->\x1b[0m f:1:1\n"
                                     "\x1b[34m  |\x1b[0m\n"
                                     "\x1b[34m1 |\x1b[0m ab\n"
                                     "\x1b[34m  |\x1b[0m \x1b[1;31m^ here\x1b[0m\n"
                                     "\x1b[34m  |\x1b[0m\n"
                                     "\x1b[36m  help: fix\x1b[0m");
}

} // namespace
} // namespace zarvo::diagnostics
