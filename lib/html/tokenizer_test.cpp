/*
 * Checks the tokenizer by comparing the complete token list of small inputs with the expected one.
 * The tables go through check, which calls the vector form of tokenize, and their expected tokens
 * are built by the short helpers S, E, C, M and D. Since whole lists are compared, a text run
 * split in two or a stray extra token fails as surely as a wrong value. The last two tests build a
 * long input in a loop and drive a sink directly.
 */
#include "lib/html/tokenizer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace html {

// Readable failure messages: each token in a compact notation.
void PrintTo(const StartTag &t, std::ostream *os) {
  *os << "<" << t.name;
  for (const Attribute &a : t.attributes) {
    *os << " " << a.name << "='" << a.value << "'";
  }
  *os << (t.self_closing ? "/>" : ">");
}
// These overloads have to be in namespace html, because gtest finds PrintTo through the namespace
// of its argument.
void PrintTo(const EndTag &t, std::ostream *os) {
  *os << "</" << t.name << ">";
}
void PrintTo(const Characters &t, std::ostream *os) {
  *os << "text(" << t.text << ")";
}
void PrintTo(const Comment &t, std::ostream *os) {
  *os << "comment(" << t.data << ")";
}
// An absent name or identifier prints as "-", which sets it apart from one that was written but
// empty.
void PrintTo(const Doctype &t, std::ostream *os) {
  *os << "doctype(" << t.name.value_or("-") << ", " << t.public_identifier.value_or("-") << ", "
      << t.system_identifier.value_or("-") << (t.force_quirks ? ", quirks)" : ")");
}

} // namespace html

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using html::Attribute;
using html::Token;

// The defaults let a plain tag be written S("p"). Attributes are compared in order, so they must
// be listed in source order.
Token S(std::string name, std::vector<Attribute> attributes = {}, bool self_closing = false) {
  return html::StartTag{std::move(name), std::move(attributes), self_closing};
}
Token E(std::string name) {
  return html::EndTag{std::move(name)};
}
Token C(std::string text) {
  return html::Characters{std::move(text)};
}
Token M(std::string data) {
  return html::Comment{std::move(data)};
}
// Pass none for a part that was not written; an empty string is a different value and would not
// compare equal.
Token D(std::optional<std::string> name, std::optional<std::string> public_id,
        std::optional<std::string> system_id, bool quirks) {
  return html::Doctype{std::move(name), std::move(public_id), std::move(system_id), quirks};
}
constexpr auto none = std::nullopt;

// The input is a view so that it can hold NUL bytes: the sv literals take their length from the
// literal, where a conversion from a plain C string would stop at the first NUL.
struct Case {
  std::string_view input;
  std::vector<Token> expected;
};

// A mismatch does not stop the loop, so one run reports every failing case of a table, each with
// its input.
void check(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "input: " << std::string(c.input));
    EXPECT_EQ(html::tokenize(c.input), c.expected);
  }
}

// A std::string rather than a literal, so that the tables can join it to literals with +.
const std::string fffd = "\uFFFD";

// Some results look odd but follow the rules: a vertical tab is no white space and joins the name,
// a "=" where a name should start becomes part of it, and the slash in "b=c/" belongs to the
// unquoted value. "<br/ >" is not self-closing, since the slash must stand directly before ">". Of
// a=1 a=2 A=3 only the first is kept, as names are lowercased before they are compared.
TEST(HtmlTokenizer, TagsAndText) {
  check({
      {""sv, {}},
      {"Hello, world"sv, {C("Hello, world")}},
      {"<p>One</p><p>Two</p>"sv, {S("p"), C("One"), E("p"), S("p"), C("Two"), E("p")}},
      {"<A HREF='x'>"sv, {S("a", {{"href", "x"}})}},
      {"<a b c>"sv, {S("a", {{"b", ""}, {"c", ""}})}},
      {"<a b=c d='e' f=\"g\">"sv, {S("a", {{"b", "c"}, {"d", "e"}, {"f", "g"}})}},
      {"<a b = 'c' >"sv, {S("a", {{"b", "c"}})}},
      {"<a\tb\nc\fd\ve>"sv, {S("a", {{"b", ""}, {"c", ""}, {"d\ve", ""}})}},
      {"<a b='1'c='2'>"sv, {S("a", {{"b", "1"}, {"c", "2"}})}},
      {"<a b=>"sv, {S("a", {{"b", ""}})}},
      {"<a =b>"sv, {S("a", {{"=b", ""}})}},
      {"<a b=c\"d'e<f=g`>"sv, {S("a", {{"b", "c\"d'e<f=g`"}})}},
      {"<a a=1 a=2 A=3 b>"sv, {S("a", {{"a", "1"}, {"b", ""}})}},
      {"<a\"b'c<d>"sv, {S("a\"b'c<d")}},
      {"<img alt=\"Logo\" src=\"a.png\">"sv, {S("img", {{"alt", "Logo"}, {"src", "a.png"}})}},
      {"<br/>"sv, {S("br", {}, true)}},
      {"<br />"sv, {S("br", {}, true)}},
      {"<br/ >"sv, {S("br")}},
      {"<a b/c>"sv, {S("a", {{"b", ""}, {"c", ""}})}},
      {"<a b=c/>"sv, {S("a", {{"b", "c/"}})}},
      {"<a b='c'/>"sv, {S("a", {{"b", "c"}}, true)}},
      {"</a>"sv, {E("a")}},
      {"</A b='c' />"sv, {E("a")}},
      {"<a\0b c\0=\0>"sv, {S("a" + fffd + "b", {{"c" + fffd, fffd}})}},
      {"a\0b"sv, {C("a\0b"s)}}, // NUL stays in data; the tree builder drops it
  });
}

// What follows "<" decides: a letter starts a tag, "/", "!" and "?" lead to end tags, declarations
// or comments, and anything else leaves "<" as text. At the end of input an unfinished tag
// disappears, while an unfinished bogus comment such as "<?php" is still emitted.
TEST(HtmlTokenizer, BrokenTags) {
  check({
      {"<"sv, {C("<")}},
      {"</"sv, {C("</")}},
      {"<>"sv, {C("<>")}},
      {"</>"sv, {}},
      {"< a>"sv, {C("< a>")}},
      {"a < b <3"sv, {C("a < b <3")}},
      {"x<a"sv, {C("x")}}, // a tag cut off by the end is dropped
      {"<a b='c"sv, {}},
      {"<a b"sv, {}},
      {"<a/"sv, {}},
      {"</ x>y"sv, {M(" x"), C("y")}},
      {"</3>"sv, {M("3")}},
      {"<?xml version='1.0'?>"sv, {M("?xml version='1.0'?")}},
      {"<?php"sv, {M("?php")}},
      {"<!x>"sv, {M("x")}},
      {"<!>"sv, {M("")}},
      {"<![CDATA[a<b]]>"sv, {M("[CDATA[a<b]]")}},
      {"<![cdata[x]]>"sv, {M("[cdata[x]]")}},
  });
}

// Only the last two dashes before ">" close a comment, so "<!--a---->" keeps "a--". "--!>" closes
// as well, but in "--!-->" the "--!" turns back into data. At the end of input, up to two trailing
// dashes count as the start of a close and are dropped. "<!-" never opens a real comment and gives
// a bogus one holding "-".
TEST(HtmlTokenizer, Comments) {
  check({
      {"<!--x-->"sv, {M("x")}},
      {"a<!-- b -->c"sv, {C("a"), M(" b "), C("c")}},
      {"<!---->"sv, {M("")}},
      {"<!-->x"sv, {M(""), C("x")}},
      {"<!--->x"sv, {M(""), C("x")}},
      {"<!-- a -- b - c -->"sv, {M(" a -- b - c ")}},
      {"<!--a---->"sv, {M("a--")}},
      {"<!--a--!>b"sv, {M("a"), C("b")}},
      {"<!--a--!-->"sv, {M("a--!")}},
      {"<!--a--!b-->"sv, {M("a--!b")}},
      {"<!--a<!--b-->c"sv, {M("a<!--b"), C("c")}},
      {"<!--<!---->"sv, {M("<!--")}},
      {"<!--a<<!-b-->"sv, {M("a<<!-b")}},
      {"<!--a"sv, {M("a")}},
      {"<!--a-"sv, {M("a")}},
      {"<!--a--"sv, {M("a")}},
      {"<!--"sv, {M("")}},
      {"<!-"sv, {M("-")}},
      {"<!--\0-->"sv, {M(fffd)}},
  });
}

// The last argument of D is force_quirks. It is set when the name is missing, when a keyword has
// no identifier after it, when junk follows the name or the public identifier, and when the input
// ends early. Junk after a system identifier leaves it false. A ">" inside an open quote still
// ends the DOCTYPE, so "a>x" gives the identifier "a" and then the text "x".
TEST(HtmlTokenizer, Doctypes) {
  check({
      {"<!DOCTYPE html>"sv, {D("html", none, none, false)}},
      {"<!doctype HTML>"sv, {D("html", none, none, false)}},
      {"<!DOCTYPEhtml>"sv, {D("html", none, none, false)}},
      {"<!DOCTYPE>"sv, {D(none, none, none, true)}},
      {"<!DOCTYPE"sv, {D(none, none, none, true)}},
      {"<!DOCTYPE html"sv, {D("html", none, none, true)}},
      {"<!DOCTYPE \0x>"sv, {D(fffd + "x", none, none, false)}},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
       "\"http://www.w3.org/TR/html4/strict.dtd\">"sv,
       {D("html", "-//W3C//DTD HTML 4.01//EN", "http://www.w3.org/TR/html4/strict.dtd", false)}},
      {"<!DOCTYPE html SYSTEM 'about:legacy-compat'>"sv,
       {D("html", none, "about:legacy-compat", false)}},
      {"<!DOCTYPE html public\"a\"'b'>"sv, {D("html", "a", "b", false)}},
      {"<!DOCTYPE html PUBLIC \"a\">"sv, {D("html", "a", none, false)}},
      {"<!DOCTYPE html PUBLIC>"sv, {D("html", none, none, true)}},
      {"<!DOCTYPE html PUBLIC \"a>x"sv, {D("html", "a", none, true), C("x")}},
      {"<!DOCTYPE html PUBLIC 'a' junk>"sv, {D("html", "a", none, true)}},
      {"<!DOCTYPE html SYSTEM \"s\" junk>"sv, {D("html", none, "s", false)}},
      {"<!DOCTYPE html SYSTEM"sv, {D("html", none, none, true)}},
      {"<!DOCTYPE html bogus>x"sv, {D("html", none, none, true), C("x")}},
      {"<!DOCTYPE html PUBLIC \"a\" \"b"sv, {D("html", "a", "b", true)}},
  });
}

// Named references take the longest known name: "&notit;" matches "not" and leaves "it;", and
// "&notin" without its semicolon also falls back to "not". Numbers that are zero, surrogates or
// above 10FFFF give U+FFFD, and the two very long ones do not fit in 64 bits, so a value that
// wrapped round could go wrong there. 128 to 159 map as in windows-1252, except for codes without
// a mapping, such as 81. "&#13;" stays a carriage return, because line ends are normalised before
// references are resolved.
TEST(HtmlTokenizer, CharacterReferencesInText) {
  check({
      {"&amp;&lt;&gt;&quot;&apos;"sv, {C("&<>\"'")}},
      {"a&amp;b"sv, {C("a&b")}}, // one run
      {"&amp;amp;"sv, {C("&amp;")}},
      {"&amp"sv, {C("&")}},
      {"&ampx"sv, {C("&x")}},
      {"&notit;"sv, {C("\u00acit;")}},
      {"&notin;"sv, {C("\u2209")}},
      {"&notin"sv, {C("\u00acin")}},
      {"&ngE;"sv, {C("\u2267\u0338")}},
      {"&CounterClockwiseContourIntegral;"sv, {C("\u2233")}},
      {"&Amp;"sv, {C("&Amp;")}},
      {"&unknown;"sv, {C("&unknown;")}},
      {"&;"sv, {C("&;")}},
      {"& x"sv, {C("& x")}},
      {"&"sv, {C("&")}},
      {"&&amp;"sv, {C("&&")}},
      {"&#65;&#x41;&#X41;&#0065;"sv, {C("AAAA")}},
      {"&#65x"sv, {C("Ax")}},
      {"&#x41g"sv, {C("Ag")}},
      {"&#;&#x;&#X"sv, {C("&#;&#x;&#X")}},
      {"&#xg"sv, {C("&#xg")}},
      {"&#0;"sv, {C(fffd)}},
      {"&#xD800;&#xDFFF;"sv, {C(fffd + fffd)}},
      {"&#x110000;"sv, {C(fffd)}},
      {"&#99999999999999999999999;"sv, {C(fffd)}},
      {"&#xFFFFFFFFFFFFFFFF41;"sv, {C(fffd)}},
      {"&#x10FFFF;"sv, {C("\U0010FFFF")}},
      {"&#xFFFE;"sv, {C("\uFFFE")}},
      {"&#128;&#x8a;&#x9F;"sv, {C("\u20AC\u0160\u0178")}},
      {"&#x81;&#x8D;&#x9D;"sv, {C("\u0081\u008D\u009D")}},
      {"&#13;&#x0A;&#1;&#x7F;"sv, {C("\r\n\x01\x7F")}},
  });
}

// In an attribute, a name without a semicolon stays as written when "=", a letter or a digit
// follows, which keeps query strings such as "?a=1&copy=2" intact. With a semicolon, or before a
// space or the closing quote, it is resolved. "&notin" stays whole because the match "not" is
// followed by "i".
TEST(HtmlTokenizer, CharacterReferencesInAttributes) {
  check({
      {"<a href='?a=1&copy=2'>"sv, {S("a", {{"href", "?a=1&copy=2"}})}},
      {"<a href='?a=1&copy;=2'>"sv, {S("a", {{"href", "?a=1\u00a9=2"}})}},
      {"<a t='&copy2'>"sv, {S("a", {{"t", "&copy2"}})}},
      {"<a t='&copy'>"sv, {S("a", {{"t", "\u00a9"}})}},
      {"<a t='&copy x'>"sv, {S("a", {{"t", "\u00a9 x"}})}},
      {"<a t='&notin'>"sv, {S("a", {{"t", "&notin"}})}},
      {"<a t=\"&amp;&#65;&#x;&bogus;\">"sv, {S("a", {{"t", "&A&#x;&bogus;"}})}},
      {"<a t=&amp;>"sv, {S("a", {{"t", "&"}})}},
      {"<a t=&copy=>"sv, {S("a", {{"t", "&copy="}})}},
      {"<a t=a&>"sv, {S("a", {{"t", "a&"}})}},
  });
}

// Only title and textarea resolve references; style keeps "&amp;" as it is. The end tag must match
// the whole name in either case, so "</textareax>" is text, and a partial one cut off by the end
// comes back as text too. NUL becomes U+FFFD here, whereas in ordinary data it is kept.
TEST(HtmlTokenizer, TextOnlyElements) {
  check({
      {"<title>a<b>&amp;</title>c"sv, {S("title"), C("a<b>&"), E("title"), C("c")}},
      {"<textarea><p>x</p></textarea>"sv, {S("textarea"), C("<p>x</p>"), E("textarea")}},
      {"<textarea></TEXTAREA >"sv, {S("textarea"), E("textarea")}},
      {"<textarea></textarea x='1'/>"sv, {S("textarea"), E("textarea")}},
      {"<textarea></textareax></title>"sv, {S("textarea"), C("</textareax></title>")}},
      {"<title></tit"sv, {S("title"), C("</tit")}},
      {"<title></"sv, {S("title"), C("</")}},
      {"<title><"sv, {S("title"), C("<")}},
      {"<style>a<b>&amp;</style>"sv, {S("style"), C("a<b>&amp;"), E("style")}},
      {"<style><!--</style>-->"sv, {S("style"), C("<!--"), E("style"), C("-->")}},
      {"<style>\0</style>"sv, {S("style"), C(fffd), E("style")}},
      {"<xmp><p></xmp>"sv, {S("xmp"), C("<p>"), E("xmp")}},
      {"<iframe><p></iframe>"sv, {S("iframe"), C("<p>"), E("iframe")}},
      {"<noembed><p></noembed>"sv, {S("noembed"), C("<p>"), E("noembed")}},
      {"<noframes><p></noframes>"sv, {S("noframes"), C("<p>"), E("noframes")}},
      {"<plaintext></plaintext><b>\0"sv, {S("plaintext"), C("</plaintext><b>" + fffd)}},
      {"<noscript><b>"sv, {S("noscript"), S("b")}},
      // A self-closing tag is taken as an empty element: markup goes on.
      {"<textarea/>x<b>"sv, {S("textarea", {}, true), C("x"), S("b")}},
      {"<script/><b>"sv, {S("script", {}, true), S("b")}},
  });
}

// After "<!--" a nested "<script>" makes the next "</script>" part of the text, so a second one is
// needed to end the element: in "<!--<script></script>x</script>y" only the last closes it. A
// "-->" ends that state, after which the first "</script>" closes again. "<scripts>" does not
// count as a nested script, and without "<script>" inside, "<!--" alone does not hold back the end
// tag.
TEST(HtmlTokenizer, ScriptData) {
  check({
      {"<script>if (a<b && c>d) f();</script>x"sv,
       {S("script"), C("if (a<b && c>d) f();"), E("script"), C("x")}},
      {"<SCRIPT>&amp;</Script>"sv, {S("script"), C("&amp;"), E("script")}},
      {"<script>'</div>'</script>"sv, {S("script"), C("'</div>'"), E("script")}},
      {"<script></script x>"sv, {S("script"), E("script")}},
      {"<script></scr"sv, {S("script"), C("</scr")}},
      {"<script>\0</script>"sv, {S("script"), C(fffd), E("script")}},
      {"<script><!--</script>x"sv, {S("script"), C("<!--"), E("script"), C("x")}},
      {"<script><!--a-->b</script>"sv, {S("script"), C("<!--a-->b"), E("script")}},
      {"<script><!-x</script>"sv, {S("script"), C("<!-x"), E("script")}},
      {"<script><!--"sv, {S("script"), C("<!--")}},
      {"<script><!--<script></script>x</script>y"sv,
       {S("script"), C("<!--<script></script>x"), E("script"), C("y")}},
      {"<script><!--<script>--></script>x"sv,
       {S("script"), C("<!--<script>-->"), E("script"), C("x")}},
      {"<script><!--<SCRIPT ></Script/>x</script>y"sv,
       {S("script"), C("<!--<SCRIPT ></Script/>x"), E("script"), C("y")}},
      {"<script><!--<scripts></script>x"sv, {S("script"), C("<!--<scripts>"), E("script"), C("x")}},
      {"<script><!--<script>-\0--\0<\0"sv,
       {S("script"), C("<!--<script>-" + fffd + "--" + fffd + "<" + fffd)}},
      {"<script><!---\0--\0<b>"sv, {S("script"), C("<!---" + fffd + "--" + fffd + "<b>")}},
  });
}

// "\n\r" is two line ends, unlike "\r\n". A cut-off but so far valid sequence such as E2 82 gives
// one U+FFFD, while the encoded surrogate gives three, since A0 may not follow ED and each byte
// then fails on its own.
TEST(HtmlTokenizer, InputStream) {
  check({
      {"a\r\nb\rc\n\rd"sv, {C("a\nb\nc\n\nd")}},
      {"<a b='1\r\n2'>"sv, {S("a", {{"b", "1\n2"}})}},
      {"\xff"sv, {C(fffd)}},
      {"a\xC3"sv, {C("a" + fffd)}},
      {"\xE2\x82<b>"sv, {C(fffd), S("b")}},
      {"\xED\xA0\x80"sv, {C(fffd + fffd + fffd)}}, // an encoded surrogate
      {"\xC0\xAF"sv, {C(fffd + fffd)}},            // an overlong form
      {"\xF0\x9F\x98\x80 caf\xC3\xA9"sv, {C("\U0001F600 caf\u00e9")}},
      {"<a t='\xff'>"sv, {S("a", {{"t", fffd}})}},
  });
}

// Uses a hundred names, so that duplicates are also found in a long attribute list.
TEST(HtmlTokenizer, ManyAttributesKeepTheFirstOfEachName) {
  std::string input = "<a";
  std::vector<Attribute> expected;
  for (int i = 0; i < 100; ++i) {
    input += " x" + std::to_string(i) + "=" + std::to_string(i);
    expected.push_back({"x" + std::to_string(i), std::to_string(i)});
  }
  // The repeats come in reverse order and in upper case, so they match only after lowercasing and
  // never in the order of the first round. If one replaced the earlier value, "again" would show
  // up in the result.
  for (int i = 99; i >= 0; --i) {
    input += " X" + std::to_string(i) + "=again";
  }
  // A new name after all the duplicates must still be added, at the end.
  input += " last>";
  expected.push_back({"last", ""});
  EXPECT_EQ(html::tokenize(input), std::vector<Token>{S("a", expected)});
}

// The sink sees tokens as they complete, text runs flushed before each tag.
TEST(HtmlTokenizer, StreamsTokensToASink) {
  struct Names final : html::TokenSink {
    std::string seen;
    // Appends copies of the strings, as the token is valid only during the call.
    void token(const Token &token) override {
      if (const auto *tag = std::get_if<html::StartTag>(&token)) {
        seen += "<" + tag->name + ">";
      } else if (const auto *text = std::get_if<html::Characters>(&token)) {
        seen += text->text;
      } else {
        // Comments and end tags both come here, so the two bars in the expected string stand for
        // "<!--d-->" and "</b>".
        seen += "|";
      }
    }
  } names;
  html::tokenize("a<b>c<!--d-->e</b>", names);
  EXPECT_EQ(names.seen, "a<b>c|e|");
}

} // namespace
