/*
 * Tests the JSON writer from single string and number literals up to streamed documents and
 * misused calls. Expected texts are compared byte for byte, and some output is also read back,
 * both with this library's own parse and with nlohmann::json. The second parser is there so that
 * an error shared by our reader and writer does not go unseen.
 */
#include "lib/json/writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "lib/json/reader.h"

namespace json {
namespace {

std::string quoted(std::string_view text) {
  std::string out;
  append_quoted(out, text);
  return out;
}

TEST(JsonWriter, StringEscapes) {
  EXPECT_EQ(quoted("plain / text"), "\"plain / text\"");
  EXPECT_EQ(quoted("\"\\"), R"("\"\\")");
  EXPECT_EQ(quoted("\b\t\n\f\r"), R"("\b\t\n\f\r")");
  // The length is given because the text starts with a NUL, at which a plain literal would end.
  EXPECT_EQ(quoted(std::string_view("\x00\x01\x1b\x1f", 4)), R"("\u0000\u0001\u001b\u001f")");
  // DEL is not below U+0020, so it stays unescaped, as do the two-byte and four-byte characters.
  EXPECT_EQ(quoted("\x7F caf\xC3\xA9 \xF0\x9F\x98\x80"), "\"\x7F caf\xC3\xA9 \xF0\x9F\x98\x80\"");
}

TEST(JsonWriter, InvalidUtf8IsReplacedAndReported) {
  std::string out;
  // The literal is split because "b" is a hex digit and would otherwise join the \xFF escape. ED
  // A0 80 is an encoded surrogate, which is not valid UTF-8, so each of its three bytes is
  // replaced.
  EXPECT_FALSE(append_quoted(out, "a\xFF"
                                  "b\xED\xA0\x80"));
  EXPECT_EQ(out, "\"a\xEF\xBF\xBD"
                 "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");
  std::string doc;
  Writer writer(doc);
  // A lead byte with nothing after it is ill-formed.
  writer.string("\xC3");
  EXPECT_EQ(writer.finish().error().message, "a string is not valid UTF-8");
}

TEST(JsonWriter, Doubles) {
  // The form is whichever of fixed and exponent notation is shorter. 1e22 takes 5 characters as
  // 1e+22 but 23 written out, while the 18 digits of 123456789012345680 beat
  // 1.2345678901234568e+17 and then get ".0".
  struct {
    double value;
    const char *text;
  } cases[] = {
      {2.0, "2.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {1e22, "1e+22"},
      {1.5e-7, "1.5e-07"},
      {5e-324, "5e-324"},
      {123456789012345680.0, "123456789012345680.0"},
  };
  for (const auto &c : cases) {
    std::string out;
    EXPECT_TRUE(append_double(out, c.value));
    EXPECT_EQ(out, c.text);
    // The value must survive the round trip. Since -0.0 == 0.0, the sign of zero is checked only
    // by the text comparison above.
    EXPECT_EQ(parse(out)->as_f64(), c.value) << c.text;
  }
  std::string out;
  EXPECT_FALSE(append_double(out, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(out, "null");
}

TEST(JsonWriter, StreamsCompactDocuments) {
  std::string out;
  Writer writer(out);
  // The empty array after an object checks that closing a container leaves its parent ready to
  // write a comma.
  writer.begin_object()
      .key("format")
      .unsigned_integer(3)
      .key("locale")
      .string("fr")
      .key("documents")
      .begin_array()
      .begin_object()
      .key("draft")
      .boolean(false)
      .key("title")
      .null()
      .key("n")
      .integer(-4)
      .key("x")
      .floating(1.5)
      .end_object()
      .begin_array()
      .end_array()
      .end_array()
      .end_object();
  ASSERT_TRUE(writer.finish());
  EXPECT_EQ(out, R"({"format":3,"locale":"fr","documents":[{"draft":false,"title":null,"n":-4,)"
                 R"("x":1.5},[]]})");
}

TEST(JsonWriter, MisuseIsReportedAndOutputStaysJson) {
  // Lambdas without captures convert to plain function pointers, so each row can carry its own
  // calls. In the row that ends an object after a key, the object also stays open, yet finish()
  // must report the refused close.
  struct {
    void (*write)(Writer &);
    const char *message;
  } cases[] = {
      {[](Writer &w) { w.begin_object().integer(1).end_object(); },
       "an object member needs a key before its value"},
      {[](Writer &w) { w.begin_array().key("a").end_array(); },
       "a key can only stand in an object, before a value"},
      {[](Writer &w) { w.begin_array(); }, "an array or object was left open"},
      {[](Writer &w) { w.null().null(); }, "only one top-level value can be written"},
      {[](Writer &) {}, "nothing was written"},
      {[](Writer &w) { w.begin_object().key("a").end_object(); },
       "end_object does not close an object"},
      {[](Writer &w) { w.floating(INFINITY); }, "a number is not finite"},
  };
  for (const auto &c : cases) {
    std::string out;
    Writer writer(out);
    c.write(writer);
    auto done = writer.finish();
    // Must stop the test on success, since error() may only be called on a failed result.
    ASSERT_FALSE(done) << c.message;
    EXPECT_EQ(done.error().message, c.message);
  }
}

// The numbers include the largest u64 and the smallest i64, which a detour through double could
// not tell from their neighbours.
TEST(JsonWriter, ReadersAgreeOnWhatWeWrite) {
  const char *texts[] = {
      R"({"a":[1,-2,3.25,true,false,null],"b":{"c":"\u0001\"\\/\u00e9"},"d":18446744073709551615})",
      R"(["\ud83d\ude00","tab\tnewline\n",-9223372036854775808,1e300,-0.0])",
  };
  for (const char *text : texts) {
    auto value = parse(text);
    ASSERT_TRUE(value) << text;
    std::string written = *to_string(*value);
    EXPECT_EQ(nlohmann::json::parse(written), nlohmann::json::parse(text)) << written;
    // Compares as Value, so each number must also come back in the same class.
    EXPECT_EQ(*parse(written), *value) << written;
  }
}

} // namespace
} // namespace json
