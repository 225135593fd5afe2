/*
 * Checks the parser from four sides: the trees of valid sources, the error and span of invalid
 * ones, the extent of junk and the spans of nodes. Trees are compared as the compact text that
 * describe makes of a resource, one entry to a line, which keeps the tables readable. Error cases
 * compare the message text and the byte span, so they also pin down the wording in
 * ParseError::message. Offsets in the tables count bytes from the start of the source and must be
 * recounted when a source is edited.
 */
#include "lib/fluent/parse.h"

#include "lib/fluent/testing/describe.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace fluent {

// GoogleTest finds this overload by argument-dependent lookup, so it has to stand in the namespace
// of Span and outside the unnamed namespace below. Failed comparisons then show the offset and
// length.
void PrintTo(const Span &span, std::ostream *out) {
  *out << "{" << span.offset << ", " << span.length << "}";
}

namespace {

using testing::describe;

// One valid source and the description of its tree; an empty description stands for a resource
// without entries.
struct TreeCase {
  std::string_view name;
  std::string_view source;
  std::string_view tree;
};

// The indentation shared by the continuation lines is removed, and the text on the identifier's
// own line doesn't count. With lines indented by 6 and 4 the common part is 4, so the first keeps
// two spaces: "  a\nb". A placeable that starts a line counts too: indents of 4 and 2 leave two
// spaces before "a". A blank line of two spaces doesn't lower the common indent.
TEST(Parse, ValidResourcesGiveTheirTrees) {
  // Literals stay as written, so 007 keeps its zeros and string escapes are not resolved at this
  // stage. "\r\n" becomes "\n" inside a pattern, but a lone "\r" is ordinary text. A comment
  // belongs to the entry directly below it; one blank line between them makes it an entry of its
  // own.
  const TreeCase cases[] = {
      {"empty", "", ""},
      {"blank lines only", "\n  \n\r\n   ", ""},
      {"plain text", "hello = Hello, world!\n", R"(message hello = "Hello, world!")"},
      {"no space around =", "a=b", R"(message a = "b")"},
      {"identifier characters", "a-B_9 = x", R"(message a-B_9 = "x")"},
      {"variable", "hi = Hello, { $name }!", R"(message hi = "Hello, " {$name} "!")"},
      {"trailing spaces trimmed", "k = value   \n", R"(message k = "value")"},
      {"trailing text after placeable trimmed", "k = { $a }   ", R"(message k = {$a})"},
      {"block pattern", "k =\n    first\n    second\n", R"(message k = "first\nsecond")"},
      {"common indent", "k = first\n    second\n      third",
       R"(message k = "first\nsecond\n  third")"},
      {"first block line deeper", "k =\n      a\n    b", R"(message k = "  a\nb")"},
      {"blank lines kept inside", "k =\n    a\n\n  \n    b\n\n", R"(message k = "a\n\n\nb")"},
      {"crlf", "k = a\r\n  b\r\nl = c\r\n", "message k = \"a\\nb\"\nmessage l = \"c\""},
      {"lone carriage return is text", "k = a\rb", "message k = \"a\rb\""},
      {"tab is text", "k = \ta", "message k = \"\ta\""},
      {"brackets inline", "k = [not a key] *x .y", R"(message k = "[not a key] *x .y")"},
      {"indented bracket ends pattern", "k = a\n  .b = c", R"(message k = "a" .b = "c")"},
      {"block placeable at column 0", "k = a\n{ $x }", R"(message k = "a\n" {$x})"},
      {"block placeable sets indent", "k =\n    a\n  { $x }", R"(message k = "  a\n" {$x})"},
      {"attributes", "login = Sign in\n    .title = Title\n    .aria-label = Aria",
       R"(message login = "Sign in" .title = "Title" .aria-label = "Aria")"},
      {"attributes only", "login =\n    .title = T", R"(message login .title = "T")"},
      {"attribute at column 0", "k = v\n.a = b", R"(message k = "v" .a = "b")"},
      {"term", "-brand = Firefox\n    .gender = masculine",
       R"(term -brand = "Firefox" .gender = "masculine")"},
      {"select", "emails = { $n ->\n    [one] One email\n   *[other] { $n } emails\n}",
       R"(message emails = {$n -> [one] "One email" *[other] {$n} " emails"})"},
      {"select with number keys", "k = { $n ->\n [0] none\n [-1.5] neg\n *[other] x\n }",
       R"(message k = {$n -> [0] "none" [-1.5] "neg" *[other] "x"})"},
      {"select with blank key padding", "k = { $n ->\n *[ other ] x\n}",
       R"(message k = {$n -> *[other] "x"})"},
      {"variant with block value", "k = { $n ->\n *[a]\n    line one\n    line two\n}",
       R"(message k = {$n -> *[a] "line one\nline two"})"},
      {"selector is a function", "k = { NUMBER($n) ->\n *[other] x\n}",
       R"(message k = {NUMBER($n) -> *[other] "x"})"},
      {"selector is a term attribute", "k = { -brand.gender ->\n *[masculine] A\n}",
       R"(message k = {-brand.gender -> *[masculine] "A"})"},
      {"selector is a literal", "k = { \"a\" ->\n *[a] A\n}", R"(message k = {"a" -> *[a] "A"})"},
      {"nested select", "k = { $a ->\n *[x] { $b ->\n   *[y] Y\n  }\n}",
       R"(message k = {$a -> *[x] {$b -> *[y] "Y"}})"},
      {"function call", "k = { NUMBER($n, minimumFractionDigits: 2) }",
       R"(message k = {NUMBER($n, minimumFractionDigits: 2)})"},
      {"function with blank before parenthesis", "k = { NUMBER ($n) }",
       R"(message k = {NUMBER($n)})"},
      {"function arguments over lines", "k = { F(\n  1,\n  a: \"b\",\n) }",
       R"(message k = {F(1, a: "b")})"},
      {"function without arguments", "k = { NOW() }", R"(message k = {NOW()})"},
      {"nested calls", "k = { F(G($x), -t, msg) }", R"(message k = {F(G($x), -t, msg)})"},
      {"term with arguments", "k = { -brand(case: \"nominative\") }",
       R"(message k = {-brand(case: "nominative")})"},
      {"message attribute", "k = { login.title }", R"(message k = {login.title})"},
      {"upper-case message reference", "k = { FOO }", R"(message k = {FOO})"},
      {"string literal kept raw", R"(k = { "a\"b\\c\u0041\U01F600" })",
       R"(message k = {"a\"b\\c\u0041\U01F600"})"},
      {"number literals", "k = { 1 }{ -2.50 }{ 007 }", R"(message k = {1} {-2.50} {007})"},
      {"nested placeable", "k = { { $x } }", R"(message k = {{$x}})"},
      {"placeable over lines", "k = {\n  $x\n}", R"(message k = {$x})"},
      {"comment attached", "# c1\n# c2\nkey = v", "(# \"c1\\nc2\") message key = \"v\""},
      {"comment attached to term", "# c\n-t = v", R"((# "c") term -t = "v")"},
      {"comment apart", "# c\n\nkey = v", "comment \"c\"\nmessage key = \"v\""},
      {"empty comment line", "#\n#  x\n", R"(comment "\n x")"},
      {"comment at end", "k = v\n# last", "message k = \"v\"\ncomment \"last\""},
      {"group and resource comments", "### R\n## G\nk = v",
       "resource \"R\"\ngroup \"G\"\nmessage k = \"v\""},
      {"comment levels split", "# a\n## b\n", "comment \"a\"\ngroup \"b\""},
  };
  for (const TreeCase &c : cases) {
    SCOPED_TRACE(c.name);
    const ParseResult result = parse(c.source);
    // The streamed part is evaluated just when the check fails, that is when there is a first
    // error, so front() isn't called on an empty list.
    EXPECT_TRUE(result.errors.empty()) << result.errors.front().message();
    EXPECT_EQ(describe(result.resource), c.tree);
  }
}

// One source with a single error. The span gives the offset and length in bytes of what the error
// points at, with length 0 at the end of the text.
struct ErrorCase {
  std::string_view name;
  std::string_view source;
  std::string_view message;
  Span span;
};

// Where the error points depends on its kind. A missing value points back at the identifier, so
// "key = " gives {0, 3}, and a term's span skips the dash: {1, 4}. A missing default covers the
// whole select expression, the 12 bytes from "$x" to the last variant's "A". Of two defaults the
// second star is marked, at offset 21, and of two equal argument names the second name, at offset
// 14.
TEST(Parse, InvalidEntriesReportTheirError) {
  const ErrorCase cases[] = {
      {"identifier start", "1key = x", R"(Expected one of "a-zA-Z")", {0, 1}},
      {"indented entry", "  key = x", R"(Expected one of "a-zA-Z")", {0, 1}},
      {"missing equals", "key", R"(Expected a token starting with "=")", {3, 0}},
      {"missing equals before text", "key value", R"(Expected a token starting with "=")", {4, 1}},
      {"message without value", "key = ", R"(Expected a message field for "key")", {0, 3}},
      {"message without value before next",
       "key =\nnext = x",
       R"(Expected a message field for "key")",
       {0, 3}},
      {"term without value",
       "-term =\n    .attr = x",
       R"(Expected a term field for "term")",
       {1, 4}},
      {"lower-case callee", "k = { foo() }", "Callee is not allowed here", {6, 3}},
      {"attribute callee", "k = { msg.attr() }", "Callee is not allowed here", {6, 8}},
      {"no default variant",
       "k = { $x ->\n [a] A\n}",
       "The select expression must have a default variant",
       {6, 12}},
      {"two default variants",
       "k = { $x ->\n *[a] A\n *[b] B\n}",
       "A select expression can only have one default variant",
       {21, 1}},
      {"star without key",
       "k = { $x ->\n * [a] A\n}",
       R"(Expected a token starting with "[")",
       {14, 1}},
      {"attribute without value", "key =\n    .attr =", "Expected a value", {17, 0}},
      {"variant without value", "k = { $x ->\n *[a]\n}", "Expected a value", {17, 1}},
      {"message as selector",
       "k = { msg ->\n *[a] A\n}",
       "Message references can't be used as a selector",
       {6, 3}},
      {"term as selector",
       "k = { -t ->\n *[a] A\n}",
       "Term references can't be used as a selector",
       {6, 2}},
      {"message attribute as selector",
       "k = { m.a ->\n *[a] A\n}",
       "Message attributes can't be used as a selector",
       {6, 3}},
      {"term attribute as placeable",
       "k = { -brand.gender }",
       "Term attributes can't be used as a selector",
       {6, 13}},
      {"placeable as selector",
       "k = { { $x } ->\n *[a] A\n}",
       "Expected a simple expression as selector",
       {6, 6}},
      {"variants on the selector line",
       "k = { $x -> *[a] A }",
       R"(Expected a token starting with "\n")",
       {12, 1}},
      {"unterminated string", "k = { \"abc }\n", "Unterminated string literal", {6, 6}},
      {"positional after named",
       "k = { F(a: 1, $x) }",
       "Positional arguments must come before named arguments",
       {14, 2}},
      {"duplicated named argument",
       "k = { F(a: 1, a: 2) }",
       R"(The "a" argument appears twice)",
       {14, 1}},
      {"unknown escape", R"(k = { "\q" })", "Unknown escape sequence", {7, 2}},
      {"short unicode escape",
       R"(k = { "\u00G0" })",
       R"(Invalid unicode escape sequence, "\u00G")",
       {7, 5}},
      {"short long unicode escape",
       R"(k = { "\U12345" })",
       R"(Invalid unicode escape sequence, "\U12345"")",
       {7, 8}},
      {"unbalanced closing brace", "k = a }", "Unbalanced closing brace", {6, 1}},
      {"empty placeable", "k = { }", "Expected an inline expression", {6, 1}},
      {"unknown expression", "k = { @ }", "Expected an inline expression", {6, 1}},
      {"non-literal named argument",
       "k = { F(a: $x) }",
       "Expected a string or number literal",
       {11, 1}},
      {"fraction without digits", "k = { 1. }", R"(Expected one of "0-9")", {8, 1}},
      {"unclosed placeable", "k = { $x", R"(Expected a token starting with "}")", {8, 0}},
      {"unclosed call", "k = { F(1 2) }", R"x(Expected a token starting with ")")x", {10, 1}},
      {"comment without space", "#x", R"(Expected a token starting with " ")", {1, 1}},
      {"four hashes", "#### x", R"(Expected a token starting with " ")", {3, 1}},
      {"error spans a whole character", "k = { é }", "Expected an inline expression", {6, 2}},
  };
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE(c.name);
    const ParseResult result = parse(c.source);
    // Stops this test when the count is wrong, since the lines below index the first error.
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].message(), c.message);
    EXPECT_EQ(result.errors[0].span, c.span);
    ASSERT_FALSE(result.resource.body.empty());
    // The broken entry must become junk from its start, with no half-read message or term in front
    // of it.
    EXPECT_TRUE(std::holds_alternative<Junk>(result.resource.body.front()));
  }
}

// Following 5000 levels by recursion could exhaust the stack, so the parser has to give up at its
// limit. One single error also shows that the enclosing levels don't each add their own while they
// unwind.
TEST(Parse, DeepNestingIsRefusedNotFollowed) {
  const std::string placeables = "k = " + std::string(5000, '{') + "$x" + std::string(5000, '}');
  // The calls are never closed, so the nesting error has to come up before the parser reaches the
  // end of the text and misses a parenthesis there.
  std::string call_chain = "k = { ";
  for (int i = 0; i < 5000; ++i)
    call_chain += "F(";
  for (const std::string &source : {placeables, call_chain}) {
    const ParseResult result = parse(source);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].message(), "Placeables are nested too deeply");
  }
  // 50 levels are below the limit of 100, so the check doesn't refuse nesting that is merely
  // unusual.
  const std::string fine = "k = " + std::string(50, '{') + "$x" + std::string(50, '}');
  EXPECT_TRUE(parse(fine).errors.empty());
}

// After an error the parser skips ahead to the next line that looks like the start of an entry: a
// letter, a dash or a hash in the first column. The indented "  more" and the blank line therefore
// stay in the first junk entry.
TEST(Parse, JunkRunsToTheNextEntryStart) {
  const ParseResult result = parse("good = ok\n"
                                   "bad = { \n"
                                   "  more\n"
                                   "\n"
                                   "-term = { $x\n"
                                   "next = fine\n"
                                   "!wrong\n"
                                   "#x\n"
                                   "last = yes");
  // "#x" ends the junk of "!wrong" although it is broken itself, so the two become separate
  // entries. "next = fine" is read normally even though the placeable on the line above was never
  // closed.
  EXPECT_EQ(describe(result.resource), "message good = \"ok\"\n"
                                       "junk \"bad = { \\n  more\\n\\n\"\n"
                                       "junk \"-term = { $x\\n\"\n"
                                       "message next = \"fine\"\n"
                                       "junk \"!wrong\\n\"\n"
                                       "junk \"#x\\n\"\n"
                                       "message last = \"yes\"");
  // Four entries became junk, so four errors are due; the checks below index into this list.
  ASSERT_EQ(result.errors.size(), 4u);
  const auto &junk = std::get<Junk>(result.resource.body[1]);
  // "good = ok" and its line end take 10 bytes. The junk then covers lines of 9, 7 and 1 bytes, 17
  // in all, including the blank line before "-term".
  EXPECT_EQ(junk.span, (Span{10, 17}));
  // Errors come in source order, one per junk entry.
  EXPECT_LT(result.errors[0].span.offset, result.errors[1].span.offset);
  // The fourth error belongs to "#x", where a space has to follow the hash.
  EXPECT_EQ(result.errors[3].message(), R"(Expected a token starting with " ")");
}

// A comment is attached just to a message or term that parses. Above junk it must survive as an
// entry of its own and not be swallowed by the junk, although no blank line separates the two.
TEST(Parse, ACommentAboveJunkStaysApart) {
  const ParseResult result = parse("# c\n!bad\nk = v");
  EXPECT_EQ(describe(result.resource), "comment \"c\"\njunk \"!bad\\n\"\nmessage k = \"v\"");
}

// As in the reference parser: the entry ends before its first attribute that
// does not parse, and that attribute's line starts the junk, which reports
// the attribute's error.
TEST(Parse, ABrokenAttributeStartsTheJunkAfterItsEntry) {
  const struct {
    std::string_view name;
    std::string_view source;
    // Holds the entry that was kept, the junk, and whatever follows, so a row shows that the good
    // part before the broken attribute survives.
    std::string_view tree;
    std::string_view message;
    // Counted from the start of the source, not of the junk. In the first row "a = A" and its line
    // end take 6 bytes and "  .b" takes 4, so the "=" is missed at offset 10, on the line end.
    Span span;
  } cases[] = {
      {"attribute without equals",
       "a = A\n  .b\n",
       "message a = \"A\"\njunk \"  .b\\n\"",
       R"(Expected a token starting with "=")",
       {10, 1}},
      {"term attribute without equals",
       "-t = T\n  .b\n",
       "term -t = \"T\"\njunk \"  .b\\n\"",
       R"(Expected a token starting with "=")",
       {11, 1}},
      {"attribute without value",
       "a = A\n  .b =\n",
       "message a = \"A\"\njunk \"  .b =\\n\"",
       "Expected a value",
       {12, 1}},
      {"unclosed placeable",
       "a = A\n  .b = {\n",
       "message a = \"A\"\njunk \"  .b = {\\n\"",
       "Expected an inline expression",
       {15, 0}},
      {"after a good attribute",
       "a = A\n  .c = C\n  .b\nn = N\n",
       "message a = \"A\" .c = \"C\"\njunk \"  .b\\n\"\nmessage n = \"N\"",
       R"(Expected a token starting with "=")",
       {19, 1}},
      {"comment stays with its message",
       "# c\na = A\n  .b\n",
       "(# \"c\") message a = \"A\"\njunk \"  .b\\n\"",
       R"(Expected a token starting with "=")",
       {14, 1}},
      {"error beyond the junk",
       "a = A\n  .b = { $x\nn = N\n",
       "message a = \"A\"\njunk \"  .b = { $x\\n\"\nmessage n = \"N\"",
       R"(Expected one of "a-zA-Z")",
       {6, 1}},
  };
  // In the last row the closing brace is missed on the "n" at offset 18, behind the junk, which
  // covers bytes 6 to 17. The expected error is then the one for the junk's own first byte: a
  // space at offset 6, where an identifier should start.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const ParseResult result = parse(c.source);
    EXPECT_EQ(describe(result.resource), c.tree);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].message(), c.message);
    EXPECT_EQ(result.errors[0].span, c.span);
  }
}

// Spans have to cut exactly the node's own text out of the source, without the blanks, line ends
// or comments around it. Each check below fixes one such border.
TEST(Parse, SpansPointAtTheSource) {
  const std::string_view source = "# note\n"
                                  "hello = Hi { $name }\n"
                                  "    .title = { NUMBER($n) }\n"
                                  "-brand = { $n ->\n"
                                  "   *[one] One\n"
                                  "}\n";
  const ParseResult result = parse(source);
  ASSERT_TRUE(result.errors.empty());
  // Two entries, not three: the comment is stored inside the message below it.
  ASSERT_EQ(result.resource.body.size(), 2u);
  // Cuts a span out of the source. The result is a view into the literal behind source, so no copy
  // is made and a failure prints the text itself instead of offsets.
  auto text_of = [&](Span span) { return source.substr(span.offset, span.length); };

  const auto &message = std::get<Message>(result.resource.body[0]);
  EXPECT_EQ(text_of(message.comment->span), "# note");
  EXPECT_EQ(text_of(message.id.span), "hello");
  // The message's span starts at its identifier, leaving out the attached comment, and ends with
  // its last attribute, without the line end.
  EXPECT_EQ(text_of(message.span), "hello = Hi { $name }\n    .title = { NUMBER($n) }");
  EXPECT_EQ(text_of(message.value->span), "Hi { $name }");
  // Element 0 is the text "Hi ", so the placeable is element 1.
  const auto &name = std::get<Placeable>(message.value->elements[1]);
  EXPECT_EQ(text_of(name.span), "{ $name }");
  // The placeable's span includes the braces, while that of its expression leaves out both the
  // braces and the blanks inside them.
  EXPECT_EQ(text_of(name.expression->span()), "$name");
  const Attribute &title = message.attributes[0];
  // Starts at the dot; the indentation before it belongs to no attribute.
  EXPECT_EQ(text_of(title.span), ".title = { NUMBER($n) }");
  // Two variants have to be opened: the placeable holds an inline expression rather than a select,
  // and that inline expression is a function call.
  const auto &call = std::get<FunctionReference>(
      std::get<InlineExpression>(std::get<Placeable>(title.value.elements[0]).expression->kind)
          .kind);
  EXPECT_EQ(text_of(call.id.span), "NUMBER");
  EXPECT_EQ(text_of(call.span), "NUMBER($n)");
  // The parentheses count as part of the arguments, so together with the name they make up the
  // whole call.
  EXPECT_EQ(text_of(call.arguments.span), "($n)");

  const auto &term = std::get<Term>(result.resource.body[1]);
  EXPECT_EQ(text_of(term.span), "-brand = { $n ->\n   *[one] One\n}");
  // The dash belongs to the term but not to its identifier, which matches the offset of 1 in the
  // error for a term without a value.
  EXPECT_EQ(text_of(term.id.span), "brand");
  const auto &select =
      std::get<SelectExpression>(std::get<Placeable>(term.value.elements[0]).expression->kind);
  // Ends with the last variant, before the line end and the closing brace, which belong to the
  // placeable.
  EXPECT_EQ(text_of(select.span), "$n ->\n   *[one] One");
  EXPECT_EQ(text_of(select.variants[0].span), "*[one] One");
  // The key's span takes in the brackets but not the star, which is part of the variant's span
  // checked above.
  EXPECT_EQ(text_of(select.variants[0].key.span), "[one]");
}

} // namespace
} // namespace fluent
