// The collision key of output paths, through ICU's normaliser and its full
// lowercase mapping.
#include "src/output/output_path.h"

#include "lib/ascii/ascii.h"
#include "lib/utf8/utf8.h"
#include "src/files/path_components.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace zarvo::output {
namespace {

const icu::Normalizer2 &nfc() {
  UErrorCode status = U_ZERO_ERROR;
  // ICU owns the instance for the life of the process; it never changes.
  return *icu::Normalizer2::getNFCInstance(status);
}

icu::UnicodeString to_nfc(const icu::UnicodeString &text) {
  UErrorCode status = U_ZERO_ERROR;
  return nfc().normalize(text, status);
}

// Each character is lowered on its own, so no context rule applies: a
// capital sigma is never turned into the final form.
icu::UnicodeString lower_each_character(const icu::UnicodeString &text) {
  icu::UnicodeString lowered;
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    i += U16_LENGTH(c);
    if (c < 0x80) {
      lowered.append(ascii::to_lower(c));
    } else {
      lowered.append(icu::UnicodeString(c).toLower(icu::Locale::getRoot()));
    }
  }
  return lowered;
}

bool is_ascii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      return false;
    }
  }
  return true;
}

std::string component_key(std::string_view name) {
  if (is_ascii(name)) {
    // NFC leaves ASCII as it is, and its lowercase is ASCII again.
    return ascii::to_lower(name);
  }
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  std::string key;
  to_nfc(lower_each_character(to_nfc(text))).toUTF8String(key);
  return key;
}

} // namespace

std::string portable_path_key(std::string_view path) {
  std::string key;
  for (const files::PathComponent &c : files::split_components(path)) {
    if (c.kind != files::PathComponent::Kind::Normal || !utf8::is_valid(c.name)) {
      continue;
    }
    if (!key.empty()) {
      key += '/';
    }
    key += component_key(c.name);
  }
  return key;
}

} // namespace zarvo::output
