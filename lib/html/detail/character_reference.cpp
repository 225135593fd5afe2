// Character references in text and attribute values. The WHATWG character
// reference states only look ahead a bounded number of characters before
// deciding, so they are read here in one step from the input instead of
// byte by byte; the result is the same.
#include "lib/ascii/ascii.h"
#include "lib/entities/entities.h"
#include "lib/html/detail/machine.h"
#include "lib/html/detail/numeric_reference.h"
#include "lib/utf8/utf8.h"

namespace html::detail {
namespace {

int digit_value(int c, unsigned base) {
  return base == 16 ? ascii::hex_value(c) : (ascii::is_digit(c) ? c - '0' : -1);
}

int byte_at(std::string_view s, std::size_t i) {
  return i < s.size() ? static_cast<unsigned char>(s[i]) : end_of_input;
}

} // namespace

// Called after the '&', which is already consumed.
void Machine::character_reference(State return_to) {
  return_state_ = return_to;
  int c = byte_at(rest(), 0);
  if (c == '#') {
    return numeric_character_reference();
  }
  if (ascii::is_alphanumeric(c) && named_character_reference()) {
    return;
  }
  // Not a reference: the '&' is plain text, and what follows is read by the
  // state we came from.
  append_reference_text("&");
}

bool Machine::named_character_reference() {
  std::string_view r = rest();
  auto match = entities::match_prefix(r);
  if (!match) {
    return false;
  }
  int after = byte_at(r, match->length);
  if (in_attribute_value() && !match->semicolon &&
      (after == '=' || ascii::is_alphanumeric(after))) {
    // Legacy names without ';' are left alone inside attribute values when
    // more name follows, so that URLs such as "?a=1&copy=2" survive.
    append_reference_text("&");
    append_reference_text(r.substr(0, match->length));
  } else {
    append_reference_text(match->replacement);
  }
  pos_ += match->length;
  return true;
}

void Machine::numeric_character_reference() {
  std::string_view r = rest(); // starts with '#'
  std::size_t i = 1;
  unsigned base = 10;
  if (byte_at(r, i) == 'x' || byte_at(r, i) == 'X') {
    base = 16;
    ++i;
  }
  if (digit_value(byte_at(r, i), base) < 0) {
    // "&#" or "&#x" without digits stays as written.
    append_reference_text("&");
    append_reference_text(r.substr(0, i));
    pos_ += i;
    return;
  }
  std::uint32_t value = 0;
  for (int d; (d = digit_value(byte_at(r, i), base)) >= 0; ++i) {
    value = value >= numeric_reference_cap ? value : value * base + static_cast<unsigned>(d);
  }
  if (byte_at(r, i) == ';') {
    ++i;
  }
  pos_ += i;
  append_reference_text(utf8::encode(resolve_numeric_reference(value)));
}

bool Machine::in_attribute_value() const {
  return return_state_ == State::attribute_value_double_quoted ||
         return_state_ == State::attribute_value_single_quoted ||
         return_state_ == State::attribute_value_unquoted;
}

void Machine::append_reference_text(std::string_view text) {
  if (in_attribute_value()) {
    attribute_.value += text;
  } else {
    emit_text(text);
  }
}

} // namespace html::detail
