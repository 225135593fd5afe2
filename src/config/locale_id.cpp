#include "src/config/locale_id.h"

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
  return std::move(*locale);
}

} // namespace zarvo::config
