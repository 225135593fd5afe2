/*
 * Answers character questions and rewrites UTF-8 text with ICU, using the ASCII helpers where they
 * suffice; the functions share no state.
 */
#include "src/markdown/detail/unicode.h"

#include "lib/ascii/ascii.h"
#include "lib/utf8/utf8.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace zarvo::markdown::detail {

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
  // Decimal digits, letter-like numbers and other numbers all count, so U+00BD (one half) is
  // alphanumeric.
  return (U_GET_GC_MASK(code) & (U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK)) != 0;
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
  // The root locale keeps the result independent of the language the process runs under. The
  // length is cast to 32 bits, so the text must stay below 2 GiB.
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
  // ICU calls do nothing when handed a failed status, so an error from the check above has to be
  // cleared before normalizing. If that fails too, the text comes back unchanged.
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
