// The document tree: spans, the two visiting orders, table forms, lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/toml/toml.h"

namespace toml {
namespace {

// Turns a span back into the text it covers, so that the tests can compare spans with readable
// source instead of offsets.
std::string_view slice(std::string_view text, Span span) {
  return text.substr(span.start, span.length());
}

// The returned document refers to `text` without owning it, so a caller's text has to live as long
// as the document. The literals and local strings used below do.
Document parse_ok(std::string_view text) {
  auto document = parse(text);
  EXPECT_TRUE(document.has_value()) << (document ? "" : document.error().message);
  return std::move(*document);
}

// Each kind of node is checked by slicing the text with its span, which shows that quotes,
// brackets and braces belong to a value's span while a key's span covers the key alone.
TEST(TomlDocument, KeysValuesAndTablesKnowTheirSpans) {
  const std::string text = "title = \"x\" # c\n"
                           "[server.http]\n"
                           "port = 8080\n"
                           "tags = [1, 2]\n"
                           "[kit]\n"
                           "extra.colour = 'red'\n"
                           "inline = { a = 1 }\n"
                           "[[pages]]\n"
                           "[[pages]]\n";
  Document document = parse_ok(text);
  Table root = document.root();
  EXPECT_EQ(root.span(), (Span{0, 0}));

  Member title = *root.find("title");
  EXPECT_EQ(slice(text, title.key_span), "title");
  EXPECT_EQ(slice(text, title.value.span()), "\"x\"");

  Member server = *root.find("server");
  EXPECT_EQ(slice(text, server.key_span), "server");
  // No `[server]` header exists, so the table is implicit and its span falls back to the key
  // inside `[server.http]`.
  EXPECT_EQ(server.value.as_table().form(), TableForm::implicit);
  EXPECT_EQ(slice(text, server.value.span()), "server");
  Member http = *server.value.as_table().find("http");
  EXPECT_EQ(slice(text, http.key_span), "http");
  EXPECT_EQ(slice(text, http.value.span()), "[server.http]");
  Table http_table = http.value.as_table();
  EXPECT_EQ(slice(text, http_table.find("port")->value.span()), "8080");
  EXPECT_EQ(slice(text, http_table.find("tags")->value.span()), "[1, 2]");

  Table kit = root.get("kit")->as_table();
  Member extra = *kit.find("extra");
  // `extra` comes from a dotted key, so its span is likewise the key part that made it, without
  // `.colour`.
  EXPECT_EQ(extra.value.as_table().form(), TableForm::dotted);
  EXPECT_EQ(slice(text, extra.value.span()), "extra");
  EXPECT_EQ(slice(text, extra.value.as_table().find("colour")->key_span), "colour");
  EXPECT_EQ(slice(text, kit.find("inline")->value.span()), "{ a = 1 }");

  Array pages = root.get("pages")->as_array();
  EXPECT_EQ(pages.form(), ArrayForm::array_of_tables);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(slice(text, pages.span()), "[[pages]]");
  // Both headers read `[[pages]]`, so a slice could not tell them apart; the start offset proves
  // that the second element points at the second header.
  EXPECT_EQ(pages[1].span().start, text.rfind("[[pages]]"));
}

// Covers the table forms and both array forms in one document. The key `i` follows `[[h]]`, so it
// lands in the element of `h` and not in the root.
TEST(TomlDocument, TablesTellHowTheyWereWritten) {
  Document document = parse_ok("a.b = 1\n"
                               "c = { d.e = 1 }\n"
                               "[f.g]\n"
                               "[[h]]\n"
                               "i = []\n");
  Table root = document.root();
  EXPECT_EQ(root.form(), TableForm::root);
  EXPECT_EQ(root.get("a")->as_table().form(), TableForm::dotted);
  Table c = root.get("c")->as_table();
  EXPECT_EQ(c.form(), TableForm::inline_table);
  EXPECT_FALSE(c.is_standard());
  // `d` is made by a dotted key, but inside braces, and there it counts as inline rather than
  // dotted.
  EXPECT_EQ(c.get("d")->as_table().form(), TableForm::inline_table);
  Table f = root.get("f")->as_table();
  EXPECT_EQ(f.form(), TableForm::implicit);
  EXPECT_TRUE(f.is_standard());
  EXPECT_EQ(f.get("g")->as_table().form(), TableForm::header);
  Array h = root.get("h")->as_array();
  EXPECT_EQ(h.form(), ArrayForm::array_of_tables);
  EXPECT_EQ(h[0].as_table().form(), TableForm::header);
  EXPECT_EQ(h[0].as_table().get("i")->as_array().form(), ArrayForm::inline_array);
}

// Writes the same kind of section with headers, dotted keys and braces. Only braces make a table
// non-standard, and they do so for everything nested in them: in the last case `extra.a` is
// dotted, yet `extra` is not standard.
TEST(TomlDocument, StandardTablesAndInlineTablesOfAKitSection) {
  struct {
    const char *text;
    bool kit_standard;
    bool extra_standard;
  } cases[] = {
      {"[kit]\nname = 'docs'\n[kit.extra]\na = 1\n", true, true},
      {"[kit]\nname = 'docs'\nextra.a = 1\n", true, true},
      {"[kit.extra]\na = 1\n", true, true},
      {"kit.name = 'docs'\nkit.extra.a = 1\n", true, true},
      {"[kit]\nextra = { a = 1 }\n", true, false},
      {"kit = { name = 'docs', extra = { a = 1 } }\n", false, false},
      {"kit = { name = 'docs', extra.a = 1 }\n", false, false},
  };
  for (const auto &c : cases) {
    Document document = parse_ok(c.text);
    Table kit = document.root().get("kit")->as_table();
    EXPECT_EQ(kit.is_standard(), c.kit_standard) << c.text;
    EXPECT_EQ(kit.get("extra")->as_table().is_standard(), c.extra_standard) << c.text;
  }
}

// `[a.b]` first creates `a` implicitly. The later `[a]` must reuse that table, changing its form
// to header and its span from the key to the new header.
TEST(TomlDocument, ImplicitTableBecomesHeaderWhenDefinedLater) {
  const std::string text = "[a.b]\n[a]\nx = 1\n";
  Document document = parse_ok(text);
  Table a = document.root().get("a")->as_table();
  EXPECT_EQ(a.form(), TableForm::header);
  EXPECT_EQ(slice(text, a.span()), "[a]");
}

// Key order goes by bytes: `A` (0x41) precedes `a` (0x61), `a` precedes `ab` as its prefix, and
// the two-byte key starting with 0xC3 follows all ASCII keys. Document order instead puts `A`
// last, where its header stands.
TEST(TomlDocument, MembersInKeyOrderAndInDocumentOrder) {
  Document document = parse_ok("zeta = 1\nb = 2\n\"a\" = 3\nab = 4\n\"\xC3\xA9\" = 5\n"
                               "[A]\n");
  std::vector<std::string_view> by_key, by_document;
  for (const Member &member : document.root())
    by_key.push_back(member.key);
  for (const Member &member : document.root().in_document_order())
    by_document.push_back(member.key);
  EXPECT_EQ(by_key, (std::vector<std::string_view>{"A", "a", "ab", "b", "zeta", "\xC3\xA9"}));
  EXPECT_EQ(by_document, (std::vector<std::string_view>{"zeta", "b", "a", "ab", "\xC3\xA9", "A"}));
}

// With 5000 keys the root far exceeds the builder's limit of 12 for linear search, so this
// exercises the hash index and its repeated growth up to 16384 slots.
TEST(TomlDocument, LargeTablesKeepEveryKeyAndRefuseRepeats) {
  std::string text;
  for (int i = 0; i < 5000; ++i)
    text += "k" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  Document document = parse_ok(text);
  Table root = document.root();
  ASSERT_EQ(root.size(), 5000u);
  // The step of 499 samples eleven keys, from `k0` to `k4990`.
  for (int i = 0; i < 5000; i += 499)
    EXPECT_EQ(*root.get("k" + std::to_string(i))->as_integer().to_i64(), i);
  EXPECT_FALSE(root.get("k5000"));
  // The repeated key lies deep in the table, so the parser can refuse it only if the index still
  // finds entries placed before the later growths.
  auto repeated = parse(text + "k4321 = 0\n");
  ASSERT_FALSE(repeated);
  EXPECT_EQ(repeated.error().message, "duplicate key `k4321`");
}

// Compares data pointers, not just contents, to prove that nothing was copied. The text `plain`
// starts at offset 5, after `a = "`, and `literal` at 17: twelve bytes of first line, then five
// more.
TEST(TomlDocument, EscapeFreeStringsAreViewsOfTheText) {
  const std::string text = "a = \"plain\"\nb = 'literal'\nc = \"esc\\n\"\n";
  Document document = parse_ok(text);
  std::string_view a = document.root().get("a")->as_string();
  std::string_view b = document.root().get("b")->as_string();
  EXPECT_EQ(a.data(), text.data() + 5);
  EXPECT_EQ(b.data(), text.data() + 17);
  // Here the escape makes the value differ from its source, so only the content is checked.
  EXPECT_EQ(document.root().get("c")->as_string(), "esc\n");
}

// A handle points at the heap-allocated storage and not at the Document. Moving the Document
// passes on ownership without changing that address, so `t` stays usable while `moved` lives.
TEST(TomlDocument, HandlesSurviveMovingTheDocument) {
  auto parsed = parse("[t]\nk = 'v'\n");
  ASSERT_TRUE(parsed);
  Table t = parsed->root().get("t")->as_table();
  Document moved = std::move(*parsed);
  EXPECT_EQ(t.get("k")->as_string(), "v");
  EXPECT_EQ(moved.root().size(), 1u);
}

// Values sit on both sides of the type limits: -2^63 still fits i64 while 2^63 needs u64, 2^64 and
// -2^63 - 1 need i128, and 2^127 needs u128.
TEST(TomlDocument, IntegerClasses) {
  struct {
    const char *text;
    IntegerClass expected;
  } cases[] = {
      {"v = 0", IntegerClass::i64},
      {"v = -9223372036854775808", IntegerClass::i64},
      {"v = 9223372036854775808", IntegerClass::u64},
      {"v = 18446744073709551615", IntegerClass::u64},
      {"v = 18446744073709551616", IntegerClass::i128},
      {"v = -9223372036854775809", IntegerClass::i128},
      {"v = 170141183460469231731687303715884105728", IntegerClass::u128},
  };
  for (const auto &c : cases) {
    Document document = parse_ok(c.text);
    EXPECT_EQ(document.root().get("v")->as_integer().integer_class(), c.expected) << c.text;
  }
}

TEST(TomlDocument, DateTimeParts) {
  Document document = parse_ok("a = 1979-05-27T00:32:00.25-07:30\nb = 07:32\n");
  DateTime a = document.root().get("a")->as_date_time();
  EXPECT_EQ(a.kind(), DateTimeKind::offset_date_time);
  EXPECT_EQ(a.date, (Date{1979, 5, 27}));
  EXPECT_EQ(a.time, (Time{0, 32, 0, true, 250000000, 2}));
  // The sign covers hours and minutes together: -(7 * 60 + 30) = -450.
  EXPECT_EQ(a.offset_minutes, -450);
  DateTime b = document.root().get("b")->as_date_time();
  EXPECT_EQ(b.kind(), DateTimeKind::local_time);
  EXPECT_FALSE(b.time->has_seconds);
}

} // namespace
} // namespace toml
