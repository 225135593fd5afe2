/*
 * Checks tokenization end to end: a test writes a small grammar as JSON, builds a registry from it
 * and runs text through tokenize_scopes. Most tests compare through lines_of, which turns a line
 * into one string of "text=scopes" runs joined by "|". Neighbouring tokens with the same scopes
 * show up as a single run in those strings. The depth argument sets how many inner scopes are
 * shown, so a test asks for 2 when the enclosing scope matters too.
 */
#include "lib/textmate/highlight.h"
#include "lib/textmate/testing/registries.h"

#include <gtest/gtest.h>

namespace textmate {
namespace {

using testing::describe;
using testing::registry_of;

// Each line described with the innermost `depth` scopes of each token.
std::vector<std::string> lines_of(const Registry &registry, std::string_view language,
                                  std::string_view text, std::size_t depth = 1) {
  auto lines = tokenize_scopes(registry, language, text);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
  // function that returns one. The check below then keeps a failed result from being dereferenced.
  EXPECT_TRUE(lines) << lines.error().message();
  std::vector<std::string> out;
  if (lines) {
    for (auto &line : *lines)
      out.push_back(describe(line, depth));
  }
  return out;
}

// The name of capture 1 is built from the matched text: "x" goes through upcase and gives
// variable.X.t. The "=" lies in no capture, so it keeps the scope of the whole match.
TEST(Tokenizer, MatchWithCapturesAndDynamicNames) {
  auto r = registry_of({R"json({"scopeName": "source.t", "name": "t", "patterns": [
    {"match": "(\\w+)=(\\d+)", "name": "meta.assign.t",
     "captures": {"1": {"name": "variable.${1:/upcase}.t"}, "2": {"name": "constant.numeric.t"}}},
    {"match": "\\bif\\b", "name": "keyword.control.t"}
  ]})json"});
  EXPECT_EQ(lines_of(*r, "t", "x=42 if"),
            (std::vector<std::string>{"x=variable.X.t|==meta.assign.t|42=constant.numeric.t| "
                                      "=source.t|if=keyword.control.t"}));
}

// The end pattern is completed with the text the begin rule captured, here "^EOF$". "EOF x"
// therefore stays in the body, and the line holding only "EOF" closes it. contentName covers just
// the text between the delimiters: meta.body.t is on the two middle lines but not on "<<EOF" or
// the closing "EOF".
TEST(Tokenizer, BeginEndSpansLinesWithBackReferencesAndContentName) {
  auto r = registry_of({R"json({"scopeName": "source.t", "name": "t", "patterns": [
    {"begin": "<<(\\w+)", "end": "^\\1$", "name": "string.heredoc.t",
     "contentName": "meta.body.t",
     "beginCaptures": {"1": {"name": "entity.tag.t"}},
     "endCaptures": {"0": {"name": "entity.tag.t"}}}
  ]})json"});
  EXPECT_EQ(lines_of(*r, "t", "a <<EOF\nEOF x\n.*\nEOF\nb", 2),
            (std::vector<std::string>{
                "a =source.t|<<=source.t string.heredoc.t|EOF=string.heredoc.t entity.tag.t",
                "EOF x=string.heredoc.t meta.body.t", ".*=string.heredoc.t meta.body.t",
                "EOF=string.heredoc.t entity.tag.t", "b=source.t"}));
}

// "a" and "c" directly follow their "(" and so match at \G, while "b" comes after a space and
// falls to the second pattern. The run ")(" joins the end of one group with the start of the next,
// as both have the same innermost scope. The second group is still open when the text ends.
TEST(Tokenizer, GAnchorsAtTheEndOfTheBeginMatch) {
  auto r = registry_of({R"json({"scopeName": "source.t", "name": "t", "patterns": [
    {"begin": "\\(", "end": "\\)", "name": "meta.group.t",
     "patterns": [{"match": "\\G\\w+", "name": "entity.first.t"}, {"match": "\\w+", "name": "variable.t"}]}
  ]})json"});
  EXPECT_EQ(lines_of(*r, "t", "(a b)(c"),
            (std::vector<std::string>{"(=meta.group.t|a=entity.first.t| =meta.group.t|b=variable.t|"
                                      ")(=meta.group.t|c=entity.first.t"}));
}

TEST(Tokenizer, GAnchorReturnsToTheEnclosingRuleWhenARuleCloses) {
  // "<" opens a rule that closes at once, before "b": \G is where the
  // group's "(" ended again, so "b" is not the group's first word.
  auto r = registry_of({R"json({"scopeName": "source.t", "name": "t", "patterns": [
    {"begin": "\\(", "end": "\\)", "name": "meta.group.t",
     "patterns": [{"match": "\\G\\w+", "name": "entity.first.t"},
                  {"begin": "<", "end": "(?=\\w)", "name": "meta.angle.t"},
                  {"match": "\\w+", "name": "variable.t"}]}
  ]})json"});
  // The end pattern is a lookahead, so it closes the angle rule at offset 2 without consuming "b".
  // \G goes back to offset 1, just after "("; if it stayed at 2, "b" would come out as
  // entity.first.t.
  EXPECT_EQ(
      lines_of(*r, "t", "(<b)"),
      (std::vector<std::string>{"(=meta.group.t|<=meta.angle.t|b=variable.t|)=meta.group.t"}));
}

// Covers the flag written as the number 1 and as true, on a rule listed directly and on one
// reached through an include. Both letters fall through to the last pattern, which gives the
// single run "ab".
TEST(Tokenizer, DisabledRulesTakeNoPart) {
  auto r = registry_of({R"json({"scopeName": "source.t", "name": "t", "patterns": [
    {"match": "a", "name": "off.t", "disabled": 1},
    {"include": "#b"},
    {"match": "\\w", "name": "on.t"}],
    "repository": {"b": {"match": "b", "name": "off.t", "disabled": true}}})json"});
  EXPECT_EQ(lines_of(*r, "t", "ab"), (std::vector<std::string>{"ab=on.t"}));
}

TEST(Tokenizer, BackReferencesInExtendedEndPatternsMatchTheirTextLiterally) {
  // In an extended pattern "#" starts a comment and white space, a form
  // feed and a carriage return among it, is left out: the captured text
  // must match itself all the same.
  auto r = registry_of({R"json({"scopeName": "source.t", "name": "t", "patterns": [
    {"begin": "<([^>]*)>", "end": "(?x) </ \\1 >", "name": "meta.block.t"}
  ]})json"});
  // The spaces around \1 in the end pattern are still ignored as extended syntax, since the
  // closing tag is built without any. Only the inserted text has to keep its white space and "#".
  for (std::string_view label : {"#a-z comment", "a\fb", "a\rb", "a\tb\x01"}) {
    const std::string tag = "<" + std::string(label) + ">";
    const std::string close = "</" + std::string(label) + ">";
    EXPECT_EQ(lines_of(*r, "t", tag + "x" + close + "y"),
              (std::vector<std::string>{tag + "x" + close + "=meta.block.t|y=source.t"}))
        << label;
  }
}

// The while pattern is tried again at the start of each following line. The second line passes,
// and its ">" takes the scope from whileCaptures. The third fails, which closes the rule before
// the line is tokenized: "*e*" stays plain because the bold pattern exists only inside the quote.
TEST(Tokenizer, WhileRuleEndsOnTheFirstLineThatFailsIt) {
  auto r = registry_of({R"json({"scopeName": "text.t", "name": "t", "patterns": [
    {"begin": "^>", "while": "^>", "name": "markup.quote.t",
     "beginCaptures": {"0": {"name": "punctuation.quote.t"}},
     "whileCaptures": {"0": {"name": "punctuation.quote.t"}},
     "patterns": [{"match": "\\*\\w+\\*", "name": "markup.bold.t"}]}
  ]})json"});
  EXPECT_EQ(lines_of(*r, "t", "> a *b*\n>c\nd *e*"),
            (std::vector<std::string>{">=punctuation.quote.t| a =markup.quote.t|*b*=markup.bold.t",
                                      ">=punctuation.quote.t|c=markup.quote.t", "d *e*=text.t"}));
}

TEST(Tokenizer, IncludesSelfRepositoryAndOtherGrammars) {
  auto r = registry_of({
      R"json({"scopeName": "source.outer", "name": "outer", "patterns": [{"include": "#block"}],
          "repository": {
            "block": {"begin": "\\{", "end": "\\}", "name": "meta.block.outer",
                      "patterns": [{"include": "$self"}, {"include": "#word"}]},
            "word": {"match": "\\w+", "name": "variable.outer"},
            "embed": {"begin": "<", "end": ">", "contentName": "meta.embedded.outer",
                      "patterns": [{"include": "source.inner"}]}}})json",
      R"json({"scopeName": "source.inner", "name": "inner", "patterns": [
            {"match": "\\d+", "name": "constant.numeric.inner"},
            {"include": "$base"}, {"include": "source.outer#embed"}]})json",
  });
  // The inner braces nest because $self brings the block rule back in from the top-level patterns.
  // Words are matched only inside a block, where "#word" is included.
  EXPECT_EQ(lines_of(*r, "outer", "{a {b}}"),
            (std::vector<std::string>{
                "{=meta.block.outer|a=variable.outer| =meta.block.outer|"
                "{=meta.block.outer|b=variable.outer|}=meta.block.outer|}=meta.block.outer"}));
  // The inner grammar's $base is the outer grammar when tokenizing outer,
  // but itself when tokenizing inner alone.
  EXPECT_EQ(
      lines_of(*r, "inner", "1 {x} <2>", 2),
      (std::vector<std::string>{"1=source.inner constant.numeric.inner| {x} <=source.inner|"
                                "2=meta.embedded.outer constant.numeric.inner|>=source.inner"}));
}

// The patterns of a capture run over the captured text alone, on top of the capture's own scope.
// The raw string holds a backslash and an "n" rather than a line break, so those two characters
// form the escape.
TEST(Tokenizer, CapturesWithPatternsAreTokenizedAgain) {
  auto r = registry_of({R"json({"scopeName": "source.t", "name": "t", "patterns": [
    {"match": "\"([^\"]*)\"", "name": "string.t",
     "captures": {"1": {"name": "meta.content.t",
                        "patterns": [{"match": "\\\\.", "name": "constant.escape.t"}]}}}
  ]})json"});
  EXPECT_EQ(lines_of(*r, "t", R"(x "a\nb")", 2),
            (std::vector<std::string>{"x =source.t|\"=source.t string.t|a=string.t meta.content.t|"
                                      "\\n=meta.content.t constant.escape.t|"
                                      "b=string.t meta.content.t|\"=source.t string.t"}));
}

// In "[]]]" the end pattern and "]]" both match at offset 1. The end pattern wins by default, so
// the group closes there and the other two brackets are plain text. With applyEndPatternLast the
// inner pattern wins the tie: "}}" becomes an escape and only the last "}" closes the group.
TEST(Tokenizer, ApplyEndPatternLastLetsInnerPatternsWin) {
  auto r = registry_of({R"json({"scopeName": "source.t", "name": "t", "patterns": [
    {"begin": "\\[", "end": "\\]", "name": "a.t", "patterns": [{"match": "\\]\\]", "name": "escape.t"}]},
    {"begin": "\\{", "end": "\\}", "name": "b.t", "applyEndPatternLast": 1,
     "patterns": [{"match": "\\}\\}", "name": "escape.t"}]}
  ]})json"});
  EXPECT_EQ(lines_of(*r, "t", "[]]]{}}}"),
            (std::vector<std::string>{"[]=a.t|]]=source.t|{=b.t|}}=escape.t|}=b.t"}));
}

// The first selector excludes meta.tag, so the "!" at offset 1 is marked and the one inside the
// tag is not. The "L:" injection goes ahead of the tag's own end pattern at the same place, so ">"
// becomes a keyword and doesn't close the tag.
TEST(Tokenizer, InjectionsApplyWhereTheirSelectorMatches) {
  auto r = registry_of({R"json({"scopeName": "text.t", "name": "t", "patterns": [
    {"begin": "<", "end": ">", "name": "meta.tag.t"}],
    "injections": {"R:text.t - meta.tag": {"patterns": [{"match": "!", "name": "invalid.t"}]},
                   "L:meta.tag": {"patterns": [{"match": ">", "name": "keyword.t"}]}}})json"});
  EXPECT_EQ(lines_of(*r, "t", "a!<b!>"),
            (std::vector<std::string>{"a=text.t|!=invalid.t|<b!=meta.tag.t|>=keyword.t"}));
}

TEST(Tokenizer, GrammarsThatStopAdvancingDoNotHang) {
  // Empty matches, a rule that opens and closes in place, a begin that
  // reopens itself at the same place, and includes that form a cycle.
  auto r = registry_of({R"json({"scopeName": "source.t", "name": "t", "patterns": [
    {"include": "#a"},
    {"match": "(?=z)", "name": "empty.t"},
    {"begin": "(?=y)", "end": "(?=y)", "name": "inplace.t"},
    {"begin": "(?=x)", "end": "$", "name": "loop.t", "patterns": [{"include": "$self"}]}],
    "repository": {"a": {"patterns": [{"include": "#b"}]}, "b": {"patterns": [{"include": "#a"}, {"include": "#c"}]},
                   "c": {"match": "q", "name": "q.t"}}})json"});
  // For these texts the test asks only that the call returns and that the tokens put together give
  // the line back, with nothing lost or repeated. Which scopes they end up with is left open.
  for (std::string_view text : {"z z", "y y", "x x", "qq"}) {
    auto lines = tokenize_scopes(*r, "t", text);
    ASSERT_TRUE(lines);
    std::string joined;
    for (auto &t : (*lines)[0])
      joined += t.text;
    EXPECT_EQ(joined, text);
  }
  // The rule for "q" is reached through the cycle, from #a to #b and on to #c, so cutting the
  // cycle must not drop the includes that come after it.
  EXPECT_EQ(lines_of(*r, "t", "qq"), (std::vector<std::string>{"qq=q.t"}));
}

// A pattern that doesn't compile must not make the whole grammar fail to load. The text repeats
// the broken pattern literally to show that it isn't matched as plain text either.
TEST(Tokenizer, RefusedPatternsNeverMatchAndOthersStillWork) {
  auto r = registry_of({R"json({"scopeName": "source.t", "name": "t", "patterns": [
    {"match": "(unclosed", "name": "bad.t"}, {"match": "ok", "name": "good.t"}]})json"});
  EXPECT_EQ(lines_of(*r, "t", "(unclosed ok"),
            (std::vector<std::string>{"(unclosed =source.t|ok=good.t"}));
}

TEST(Tokenizer, UnknownLanguageAndPlainText) {
  auto r = registry_of({R"json({"scopeName": "source.t", "name": "t", "patterns": []})json"});
  auto missing = tokenize_scopes(*r, "nope", "x");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "language 'nope' not found");
  // "plain" works although the registry has no grammar of that name. The size check comes first
  // because the next line indexes the second line, and "\r\n" has to count as one break.
  auto plain = tokenize_scopes(*r, "plain", "a\r\nb");
  ASSERT_TRUE(plain);
  ASSERT_EQ(plain->size(), 2u);
  EXPECT_EQ((*plain)[1][0].text, "b");
}

} // namespace
} // namespace textmate
