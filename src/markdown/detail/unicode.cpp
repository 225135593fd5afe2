#include "src/markdown/detail/unicode.h"

#include "lib/ascii/ascii.h"
#include "lib/utf8/utf8.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace zarvo::markdown::detail {

namespace {

bool is_ascii_white_space(char32_t c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_ascii_non_space(char c) {
  return static_cast<unsigned char>(c) < 0x80 && !is_ascii_white_space(static_cast<char32_t>(c));
}

} // namespace

bool is_white_space(char32_t c) {
  if (c < 0x80) {
    return is_ascii_white_space(c);
  }
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool is_combining_mark(char32_t c) {
  const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
  return (mask & (U_GC_MN_MASK | U_GC_MC_MASK | U_GC_ME_MASK)) != 0;
}

bool is_alphanumeric(char32_t c) {
  if (c < 0x80) {
    return ascii::is_alphanumeric(c);
  }
  const auto code = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(code, UCHAR_ALPHABETIC)) {
    return true;
  }
  return (U_GET_GC_MASK(code) & (U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK)) != 0;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const utf8::Decoded c = utf8::decode(text, begin);
    if (!is_white_space(c.scalar)) {
      break;
    }
    begin += c.length;
  }
  // An ASCII byte is always a character of its own, so decoding can start
  // right after the last one that is not white space, and only what follows
  // it needs a look.
  std::size_t end = text.size();
  while (end > begin && !is_ascii_non_space(text[end - 1])) {
    --end;
  }
  for (std::size_t pos = end; pos < text.size();) {
    const utf8::Decoded c = utf8::decode(text, pos);
    pos += c.length;
    if (!is_white_space(c.scalar)) {
      end = pos;
    }
  }
  return text.substr(begin, end - begin);
}

bool ends_with_white_space(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  if (static_cast<unsigned char>(text.back()) < 0x80) {
    return is_ascii_white_space(static_cast<char32_t>(text.back()));
  }
  return is_white_space(utf8::decode_before(text, text.size()).scalar);
}

std::string to_lower(std::string_view text) {
  bool all_ascii = true;
  for (char c : text) {
    all_ascii = all_ascii && static_cast<unsigned char>(c) < 0x80;
  }
  if (all_ascii) {
    return ascii::to_lower(text);
  }
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

std::string to_nfc(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) {
    return std::string(text);
  }
  const icu::UnicodeString source = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  if (nfc->isNormalized(source, status) && U_SUCCESS(status)) {
    return std::string(text);
  }
  status = U_ZERO_ERROR;
  const icu::UnicodeString normal = nfc->normalize(source, status);
  std::string out;
  if (U_FAILURE(status)) {
    return std::string(text);
  }
  normal.toUTF8String(out);
  return out;
}

} // namespace zarvo::markdown::detail
