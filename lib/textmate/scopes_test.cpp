// The built-in grammars tokenize a sample of each language into the scopes
// their authors wrote for it. The expected scopes were read off each
// grammar's rules; the root scope is left out.
#include "lib/textmate/highlight.h"
#include "lib/textmate/testing/registries.h"

#include <gtest/gtest.h>

namespace textmate {
namespace {

// One expected token. The views point at string literals in the tests, so nothing here owns text.
struct Expect {
  // Counted from 0, because it indexes the tokenized lines directly; blank lines count too.
  int line;
  std::string_view text;   // the token's text
  std::string_view scopes; // its scopes below the root, space-separated
};

struct Sample {
  std::string_view language;
  std::string_view code;
  // Need not cover the whole sample: tokens that are not listed go unchecked.
  std::vector<Expect> expected;
};

// Starts at index 1 to drop the root scope, so {"source.toml", "a", "b"} becomes "a b" and a token
// with only the root becomes an empty string.
std::string joined_scopes(const ScopedToken &t) {
  std::string out;
  for (std::size_t i = 1; i < t.scopes.size(); ++i)
    out += (i > 1 ? " " : "") + t.scopes[i];
  return out;
}

// Compares the first token on the line whose whole text equals the expected one. A later token
// with the same text on that line is never looked at, so an expectation has to describe the first.
void check(const Sample &sample) {
  SCOPED_TRACE(sample.language);
  auto lines = tokenize_scopes(testing::builtin(), sample.language, sample.code);
  // A fatal assertion returns from check() alone, so the calling test goes on with its next
  // statement. It has to come before the result is dereferenced.
  ASSERT_TRUE(lines) << lines.error().message();
  for (auto &e : sample.expected) {
    ASSERT_LT(e.line, static_cast<int>(lines->size()));
    const auto &line = (*lines)[e.line];
    // The comparison is on the full text, spaces included: " c" finds a comment's text, "c" would
    // not.
    auto it = std::find_if(line.begin(), line.end(), [&](auto &t) { return t.text == e.text; });
    // Has to be fatal, as the next line dereferences the iterator.
    ASSERT_NE(it, line.end()) << "no token '" << e.text << "' on line " << e.line;
    EXPECT_EQ(joined_scopes(*it), e.scopes) << "token '" << e.text << "'";
  }
}

// Some expected tokens span several characters: "println!" includes its "!", and "{}" is one
// interpolation token inside the string. The "//" is expected apart from the comment text after
// it.
TEST(BuiltinScopes, Rust) {
  check({"rust",
         "fn main() {\n    let x: u32 = 42; // hi\n    println!(\"{}\", x);\n}\n",
         {{0, "fn", "meta.function.definition.rust keyword.other.fn.rust"},
          {0, "main", "meta.function.definition.rust entity.name.function.rust"},
          {1, "let", "keyword.other.rust storage.type.rust"},
          {1, "u32", "entity.name.type.numeric.rust"},
          {1, "42", "constant.numeric.decimal.rust"},
          {1, "//", "comment.line.double-slash.rust punctuation.definition.comment.rust"},
          {2, "println!", "meta.macro.rust entity.name.function.macro.rust"},
          {2, "{}",
           "string.quoted.double.rust meta.interpolation.rust "
           "punctuation.definition.interpolation.rust"}}});
}

TEST(BuiltinScopes, Python) {
  check({"py", // by alias
         "def f(x):\n    return 'a%s' % x  # c\n",
         {{0, "def", "meta.function.python storage.type.function.python"},
          {0, "f", "meta.function.python entity.name.function.python"},
          {0, "x",
           "meta.function.python meta.function.parameters.python "
           "variable.parameter.function.language.python"},
          {1, "return", "keyword.control.flow.python"},
          {1, "%s",
           "string.quoted.single.python meta.format.percent.python "
           "constant.character.format.placeholder.other.python"},
          {1, "%", "keyword.operator.arithmetic.python"},
          {1, " c", "comment.line.number-sign.python"}}});
}

TEST(BuiltinScopes, HtmlWithEmbeddedCssAndJavaScript) {
  check(
      {"html",
       "<p class=\"a\">x &amp; y</p>\n<style>\nb { color: red; }\n</style>\n"
       "<script>\nlet n = 1;\n</script>\n",
       {{0, "p", "meta.tag.structure.p.start.html entity.name.tag.html"},
        {0, "class",
         "meta.tag.structure.p.start.html meta.attribute.class.html "
         "entity.other.attribute-name.html"},
        {0, "amp;", "constant.character.entity.named.amp.html"},
        {1, "style",
         "meta.embedded.block.html meta.tag.metadata.style.start.html entity.name.tag.html"},
        {2, "b", "meta.embedded.block.html source.css meta.selector.css entity.name.tag.css"},
        {2, "color",
         "meta.embedded.block.html source.css meta.property-list.css meta.property-name.css "
         "support.type.property-name.css"},
        {2, "red",
         "meta.embedded.block.html source.css meta.property-list.css meta.property-value.css "
         "support.constant.color.w3c-standard-color-name.css"},
        {5, "let", "meta.embedded.block.html source.js meta.var.expr.js storage.type.js"},
        {5, "1", "meta.embedded.block.html source.js meta.var.expr.js constant.numeric.decimal.js"},
        {6, "script",
         "meta.embedded.block.html meta.tag.metadata.script.end.html entity.name.tag.html"}}});
}

// The "<" is followed by a space, so it opens no tag and has to come out as an illegal character
// rather than as plain text.
TEST(BuiltinScopes, HtmlMarksAStrayAngleBracket) {
  check({"html", "a < b\n", {{0, "<", "invalid.illegal.bad-angle-bracket.html"}}});
}

// The same function definition gives different middle scopes on one line: "int" and "main" lie in
// its head, "return" and "0" in its body. The header name is matched without its angle brackets,
// which are separate tokens.
TEST(BuiltinScopes, Cpp) {
  check({"c++",
         "#include <vector>\nint main() { return 0; }\n",
         {{0, "include", "meta.preprocessor.include.cpp keyword.control.directive.include.cpp"},
          {0, "vector", "meta.preprocessor.include.cpp string.quoted.other.lt-gt.include.cpp"},
          {1, "int",
           "meta.function.definition.cpp meta.head.function.definition.cpp meta.qualified-type.cpp "
           "storage.type.primitive.cpp storage.type.built-in.primitive.cpp"},
          {1, "main",
           "meta.function.definition.cpp meta.head.function.definition.cpp "
           "entity.name.function.definition.cpp"},
          {1, "return",
           "meta.function.definition.cpp meta.body.function.definition.cpp "
           "keyword.control.return.cpp"},
          {1, "0",
           "meta.function.definition.cpp meta.body.function.definition.cpp "
           "constant.numeric.decimal.cpp"}}});
}

TEST(BuiltinScopes, Bash) {
  check({"bash",
         "for f in *.txt; do\n  echo \"$f\" | grep x\ndone\n",
         {{0, "for", "meta.for.in.shell keyword.control.for.shell"},
          {0, "*.txt", "meta.for.in.shell string.unquoted.shell"},
          {0, "do", "keyword.control.do.shell"},
          {1, "echo",
           "meta.statement.shell meta.statement.command.shell meta.statement.command.name.shell "
           "entity.name.function.call.shell entity.name.command.shell "
           "support.function.builtin.shell"},
          {1, "f",
           "meta.statement.shell meta.statement.command.shell meta.argument.shell "
           "string.quoted.double.shell variable.other.normal.shell"},
          {1, "|", "keyword.operator.pipe.shell"},
          {2, "done", "keyword.control.done.shell"}}});
}

// Delimiters are tokens of their own, so the section name comes without brackets, the string
// without quotes, and the comment text without "#" but with its leading space.
TEST(BuiltinScopes, Toml) {
  check({"toml",
         "[server]\nport = 8080 # p\nname = \"x\"\n",
         {{0, "server", "meta.group.toml entity.name.section.toml"},
          {1, "port", "variable.other.key.toml"},
          {1, "=", "punctuation.separator.key-value.toml"},
          {1, "8080", "constant.numeric.integer.toml"},
          {1, " p", "comment.line.number-sign.toml"},
          {2, "x", "string.quoted.double.toml"}}});
}

TEST(BuiltinScopes, Json) {
  check({"json",
         "{\"a\": [1, true]}\n",
         {{0, "a", "meta.structure.dictionary.json string.json support.type.property-name.json"},
          {0, "1",
           "meta.structure.dictionary.json meta.structure.dictionary.value.json "
           "meta.structure.array.json constant.numeric.json"},
          {0, "true",
           "meta.structure.dictionary.json meta.structure.dictionary.value.json "
           "meta.structure.array.json constant.language.json"}}});
}

// The leading "-" or "+" of a changed line is split off, so "old" and "new" are looked up without
// it. The range "-1 +1" is one token, without the "@@" around it.
TEST(BuiltinScopes, Diff) {
  check({"diff",
         "--- a\n+++ b\n@@ -1 +1 @@\n-old\n+new\n",
         {{0, "---", "meta.diff.header.from-file punctuation.definition.from-file.diff"},
          {1, "+++", "meta.diff.header.to-file punctuation.definition.to-file.diff"},
          {2, "-1 +1", "meta.diff.range.unified meta.toc-list.line-number.diff"},
          {3, "old", "markup.deleted.diff"},
          {4, "new", "markup.inserted.diff"}}});
}

TEST(BuiltinScopes, MarkdownWithAnEmbeddedFence) {
  check({"md",
         "# Title\n\nSome *em* and `code`.\n\n```rust\nlet x = 1;\n```\n> quote\n",
         {{0, "Title", "markup.heading.markdown heading.1.markdown entity.name.section.markdown"},
          {2, "em", "meta.paragraph.markdown markup.italic.markdown"},
          {2, "code", "meta.paragraph.markdown markup.inline.raw.string.markdown"},
          {4, "rust", "markup.fenced_code.block.markdown fenced_code.block.language.markdown"},
          {5, "let",
           "markup.fenced_code.block.markdown meta.embedded.block.rust keyword.other.rust "
           "storage.type.rust"},
          {6, "```", "markup.fenced_code.block.markdown punctuation.definition.markdown"},
          {7, "quote", "markup.quote.markdown meta.paragraph.markdown"}}});
}

TEST(BuiltinScopes, PugBlockExpansionAfterABareTag) {
  // The tag after "li:" is read as a tag, as it is after "li.item:".
  for (std::string_view parent : {"li", "li.item"}) {
    // The string copy of parent is needed to join it with literals. The result is a named variable
    // because Sample keeps only a view of the code, which must live until check() returns.
    const std::string code =
        "ul\n  " + std::string(parent) + ": custom-link.has-text-primary(to=\"/\") Home\n";
    // In both rounds the first tag token is "li", since a class such as ".item" is a token of its
    // own. The empty scopes of " Home" mean that only the root applies: the tag's scopes must have
    // ended at the closing parenthesis.
    check({"pug",
           code,
           {{1, "li", "meta.tag.other entity.name.tag.pug"},
            {1, "custom-link", "meta.tag.other entity.name.tag.pug"},
            {1, ".has-text-primary", "meta.selector.css entity.other.attribute-name.class.css.pug"},
            {1, "to", "meta.tag.other entity.other.attribute-name.tag.pug"},
            {1, " Home", ""}}});
  }
}

TEST(BuiltinScopes, EveryLanguageTokenizesASmallText) {
  // Every grammar of the bundle compiles and tokenizes without losing text.
  const std::string text = "x = \"a\" # b\n  <c d='e'>{f: [1, 2.5]}</c>\n\n";
  for (auto &language : testing::builtin().languages()) {
    if (language.injection_only)
      continue;
    auto lines = tokenize_scopes(testing::builtin(), language.name, text);
    // Fatal, so the first language that fails to tokenize ends the whole loop; a difference in
    // text below is only recorded and the loop goes on.
    ASSERT_TRUE(lines) << language.name;
    std::string joined;
    // Tokens hold no line ends, so one is added back after each line. The sample has three lines,
    // the last one empty; a fourth line after the final newline would add a "\n" too many and fail
    // the comparison.
    for (auto &line : *lines) {
      for (auto &t : line)
        joined += t.text;
      joined += '\n';
    }
    EXPECT_EQ(joined, text) << language.name;
  }
}

} // namespace
} // namespace textmate
