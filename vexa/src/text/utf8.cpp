#include "vexa/src/text/utf8.h"

#include <cstdint>
#include <cstring>

namespace vexa::text {
namespace {

constexpr char32_t replacement = 0xFFFD;

struct Lead {
  std::size_t length; // total bytes of the sequence, 0 when the byte cannot lead
  char32_t bits;      // payload bits of the lead byte
};

Lead classify_lead(std::uint8_t b) {
  if (b < 0x80)
    return {1, b};
  if (b >= 0xC2 && b <= 0xDF)
    return {2, static_cast<char32_t>(b & 0x1F)};
  if (b >= 0xE0 && b <= 0xEF)
    return {3, static_cast<char32_t>(b & 0x0F)};
  if (b >= 0xF0 && b <= 0xF4)
    return {4, static_cast<char32_t>(b & 0x07)};
  return {0, 0};
}

// The allowed range of the second byte excludes overlong forms, surrogates and
// values above U+10FFFF; later continuation bytes are always 80..BF.
bool second_byte_ok(std::uint8_t lead, std::uint8_t b) {
  switch (lead) {
  case 0xE0:
    return b >= 0xA0 && b <= 0xBF;
  case 0xED:
    return b >= 0x80 && b <= 0x9F;
  case 0xF0:
    return b >= 0x90 && b <= 0xBF;
  case 0xF4:
    return b >= 0x80 && b <= 0x8F;
  default:
    return b >= 0x80 && b <= 0xBF;
  }
}

struct Step {
  Decoded decoded;
  bool truncated; // the input ended inside an otherwise valid prefix
};

Step decode_step(std::string_view text, std::size_t pos) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(pos);
  const Lead info = classify_lead(lead);
  if (info.length == 0)
    return {{replacement, 1, false}, false};
  char32_t cp = info.bits;
  for (std::size_t k = 1; k < info.length; ++k) {
    if (pos + k >= text.size())
      return {{replacement, k, false}, true};
    const std::uint8_t b = byte(pos + k);
    const bool ok = k == 1 ? second_byte_ok(lead, b) : (b >= 0x80 && b <= 0xBF);
    if (!ok)
      return {{replacement, k, false}, false};
    cp = (cp << 6) | (b & 0x3F);
  }
  return {{cp, info.length, true}, false};
}

// Where the run of ASCII bytes that starts at `pos` ends, looking at eight
// bytes at a time: rendered pages are mostly ASCII.
std::size_t skip_ascii(std::string_view bytes, std::size_t pos) {
  constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
  while (pos + 8 <= bytes.size()) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + pos, sizeof word);
    if ((word & high_bits) != 0)
      break;
    pos += 8;
  }
  while (pos < bytes.size() && static_cast<std::uint8_t>(bytes[pos]) < 0x80)
    ++pos;
  return pos;
}

} // namespace

Decoded decode_utf8(std::string_view text, std::size_t pos) {
  return decode_step(text, pos).decoded;
}

std::size_t count_chars(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count)
    pos += decode_utf8(text, pos).length;
  return count;
}

void append_utf8(std::string &out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string to_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const Step step = decode_step(bytes, pos);
    if (step.decoded.valid)
      out.append(bytes.substr(pos, step.decoded.length));
    else
      append_utf8(out, replacement);
    pos += step.decoded.length;
  }
  return out;
}

std::optional<Utf8Failure> find_utf8_failure(std::string_view bytes) {
  std::size_t pos = 0;
  while ((pos = skip_ascii(bytes, pos)) < bytes.size()) {
    const Step step = decode_step(bytes, pos);
    if (!step.decoded.valid) {
      if (step.truncated)
        return Utf8Failure{pos, std::nullopt};
      return Utf8Failure{pos, step.decoded.length};
    }
    pos += step.decoded.length;
  }
  return std::nullopt;
}

std::string describe_utf8_failure(const Utf8Failure &failure) {
  const std::string index = std::to_string(failure.valid_up_to);
  if (!failure.error_length)
    return "incomplete utf-8 byte sequence from index " + index;
  return "invalid utf-8 sequence of " + std::to_string(*failure.error_length) +
         " bytes from index " + index;
}

} // namespace vexa::text
