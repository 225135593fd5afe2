#include "lib/bcp47/icu_locale.h"

#include <cstring>

namespace bcp47 {

std::expected<icu::Locale, IcuRefusal> to_icu_locale(const Locale &locale) {
  // ICU's reader would refuse this too, but without naming the variant.
  if (const std::string *repeated = repeated_variant(locale)) {
    return std::unexpected(IcuRefusal{IcuRefusal::Kind::RepeatedVariant,
                                      "invalid repeated variant \"" + *repeated + "\""});
  }
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale converted = icu::Locale::forLanguageTag(to_string(locale), status);
  if (U_FAILURE(status) || converted.isBogus()) {
    return std::unexpected(IcuRefusal{IcuRefusal::Kind::Rejected,
                                      std::string("ICU refuses it: ") + u_errorName(status)});
  }
  // The reader itself takes a name of any length; only the services would
  // overrun their buffers with this one.
  if (const std::size_t length = std::strlen(converted.getName()); length > max_icu_name_length) {
    return std::unexpected(IcuRefusal{IcuRefusal::Kind::NameTooLong,
                                      "ICU names it with " + std::to_string(length) +
                                          " characters, more than the " +
                                          std::to_string(max_icu_name_length) + " it takes"});
  }
  return converted;
}

} // namespace bcp47
