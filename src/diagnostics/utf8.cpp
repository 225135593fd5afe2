/*
 * Decodes, checks, repairs and encodes UTF-8. All reading goes through decode_utf8, which takes
 * one step at a given position; is_valid_utf8 and to_lossy_utf8 loop over it, moving on by each
 * step's length, and finish because that length is never 0 inside the text.
 */
#include "src/diagnostics/utf8.h"

namespace zarvo::diagnostics {
namespace {

constexpr char32_t replacement = 0xFFFD;

// The allowed range of the second byte of a sequence by lead byte (Unicode
// Table 3-7); later continuation bytes are always 0x80..0xBF.
struct LeadRule {
  int continuation_bytes;
  unsigned char second_low;
  unsigned char second_high;
};

// False for bytes that cannot open a multi-byte sequence (0x80..0xC1 and 0xF5..0xFF), leaving
// `rule` unset. 0xED has to be tested before the 0xE1..0xEF range that contains it, or encoded
// surrogates would pass.
bool lead_rule(unsigned char lead, LeadRule &rule) {
  if (lead >= 0xC2 && lead <= 0xDF) {
    rule = {1, 0x80, 0xBF};
  } else if (lead == 0xE0) {
    rule = {2, 0xA0, 0xBF};
  } else if (lead == 0xED) {
    rule = {2, 0x80, 0x9F};
  } else if (lead >= 0xE1 && lead <= 0xEF) {
    rule = {2, 0x80, 0xBF};
  } else if (lead == 0xF0) {
    rule = {3, 0x90, 0xBF};
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    rule = {3, 0x80, 0xBF};
  } else if (lead == 0xF4) {
    rule = {3, 0x80, 0x8F};
  } else {
    return false;
  }
  return true;
}

} // namespace

Utf8Step decode_utf8(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    return {lead, 1, true};
  }
  LeadRule rule;
  if (!lead_rule(lead, rule)) {
    return {replacement, 1, false};
  }
  // Keeps the lead's payload bits: the mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3 continuation
  // bytes. For C3 A9, 0xC3 gives 3, and (3 << 6) | 0x29 is 0xE9.
  char32_t value = lead & (0x3F >> rule.continuation_bytes);
  std::size_t length = 1;
  for (int i = 0; i < rule.continuation_bytes; ++i) {
    if (pos + length >= text.size()) {
      return {replacement, length, false};
    }
    const auto byte = static_cast<unsigned char>(text[pos + length]);
    const unsigned char low = i == 0 ? rule.second_low : 0x80;
    const unsigned char high = i == 0 ? rule.second_high : 0xBF;
    if (byte < low || byte > high) {
      // The offending byte is not counted, so the next step starts on it: E1 80 C2 yields length
      // 2, then C2 is decoded afresh.
      return {replacement, length, false};
    }
    value = (value << 6) | (byte & 0x3F);
    ++length;
  }
  return {value, length, true};
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Step step = decode_utf8(text, pos);
    if (!step.valid) {
      return false;
    }
    pos += step.length;
  }
  return true;
}

std::string to_lossy_utf8(std::string_view text) {
  std::string out;
  // Only a starting size: one bad byte grows to the three bytes of U+FFFD.
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Step step = decode_utf8(text, pos);
    if (step.valid) {
      out.append(text.substr(pos, step.length));
    } else {
      append_utf8(out, replacement);
    }
    pos += step.length;
  }
  return out;
}

// Each limit is the first value that needs one more byte, which gives the shortest form: U+00E9
// becomes C3 A9.
void append_utf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

} // namespace zarvo::diagnostics
