#include "src/config/locale_id.h"

#include "lib/bcp47/icu_locale.h"

namespace zarvo::config {

Checked<bcp47::Locale> check_config_locale(std::string_view subject,
                                           const Spanned<std::string> &text) {
  auto locale = bcp47::parse(text.value);
  if (!locale) {
    return config_failure(std::string(subject) +
                              " must be a valid BCP-47 locale: " + locale.error().message,
                          text.span);
  }
  const std::string canonical = bcp47::to_string(*locale);
  if (canonical != text.value) {
    return config_failure(std::string(subject) + " must use canonical BCP-47 spelling " + canonical,
                          text.span);
  }
  // ICU's plural rules would overrun a buffer with a name this long, so it
  // is refused here, at its place in the file, before any ICU service is
  // handed it, even when it also names a variant twice. A shorter tag with a
  // variant named twice is left to the localization catalogue, which
  // refuses every locale Fluent cannot take.
  if (const auto icu_locale = bcp47::to_icu_locale(*locale);
      !icu_locale && icu_locale.error().kind == bcp47::IcuRefusal::Kind::NameTooLong) {
    return config_failure(
        std::string(subject) + " is too long for ICU: " + icu_locale.error().message, text.span);
  }
  return std::move(*locale);
}

} // namespace zarvo::config
