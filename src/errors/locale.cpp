/*
 * Writes a locale in two ways: as a hyphen-joined tag, which leaves absent parts out, and as
 * nested debug text, which prints them as None.
 */
#include "src/errors/locale.h"

#include "src/errors/debug_form.h"

namespace zarvo::errors {
namespace {

std::string optional_form(const std::optional<std::string> &part) {
  return part ? debug_tuple("Some", debug_form(*part)) : "None";
}

} // namespace

std::string to_string(const Locale &locale) {
  std::string text = locale.language;
  // An absent part is skipped together with its hyphen: pt with region BR and no script gives
  // pt-BR.
  for (const auto &part : {locale.script, locale.region}) {
    if (part) {
      text += "-" + *part;
    }
  }
  for (const std::string &variant : locale.variants) {
    text += "-" + variant;
  }
  return text;
}

std::string debug_form(const Locale &locale) {
  // The optional parts are already formatted, so they go through raw_field.
  return debug_tuple("Locale", DebugStruct("LanguageIdentifier")
                                   .field("language", locale.language)
                                   .raw_field("script", optional_form(locale.script))
                                   .raw_field("region", optional_form(locale.region))
                                   .field("variants", locale.variants)
                                   .finish());
}

} // namespace zarvo::errors
