/*
 * Exercises escaping with two stand-alone escape functions, one that lengthens the text and one
 * that breaks it, then the two conditions that switch escaping off.
 */
#include "vexa/src/value/escape.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

void angle_brackets(std::string_view text, std::string &out) {
  for (char c : text)
    out += c == '<' ? std::string("[lt]") : std::string(1, c);
}

// An escape function that cuts a two-byte character in half.
void cut_in_half(std::string_view text, std::string &out) {
  // For "aé", the bytes 61 C3 A9, this drops A9 and leaves C3 without its second byte, hence the
  // failure at index 1.
  out += text.substr(0, text.size() - 1);
}

TEST(Escape, WithAnEscapeFunction) {
  EXPECT_EQ(escape_with(angle_brackets, "a<b").value(), "a[lt]b");
  EXPECT_EQ(escape_with(cut_in_half, "aé").error().display(),
            "String `aé` could not be converted to UTF-8 after escaping: incomplete utf-8 byte "
            "sequence from index 1");
}

TEST(Escape, ValueTextFollowsTheMarkAndTheSwitch) {
  const Value normal = Value::from_string("<");
  const Value safe = Value::from_string("<", StringKind::Safe);
  // Only a normal string with autoescape on is changed; either the switch or the safe mark is
  // enough to keep "<".
  EXPECT_EQ(escape_value_text(normal, angle_brackets, true).value(), "[lt]");
  EXPECT_EQ(escape_value_text(normal, angle_brackets, false).value(), "<");
  EXPECT_EQ(escape_value_text(safe, angle_brackets, true).value(), "<");
}

} // namespace
} // namespace vexa
