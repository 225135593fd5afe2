#include "lib/bcp47/icu_locale.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace bcp47 {
namespace {

IcuRefusal name_too_long(std::size_t length) {
  return IcuRefusal{IcuRefusal::Kind::NameTooLong,
                    "ICU names it with " + std::to_string(length) + " characters, more than the " +
                        std::to_string(max_icu_name_length) + " it takes"};
}

// The length of the name ICU gives `locale`, found without handing ICU the
// whole tag, as its reader takes time quadratic in the number of variants.
// ICU names a locale by its language, script and region, then its variants
// in upper case joined by "_", so every variant after the first one that
// ICU keeps as a variant adds its "_" and itself. ICU reads only the head
// of the tag up to that variant: a legacy tag ("art-lojban", "zh-guoyu")
// turns its first variant into a language of its own, and none of ICU's
// legacy tags holds a second variant. Nothing when ICU refuses the head.
std::optional<std::size_t> icu_name_length(const Locale &locale) {
  const std::size_t longest_head = std::min<std::size_t>(locale.variants.size(), 2);
  Locale head{locale.language, locale.script, locale.region, {}};
  if (longest_head > 0) {
    head.variants.push_back(locale.variants.front());
  }
  while (true) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale named = icu::Locale::forLanguageTag(to_string(head), status);
    if (U_FAILURE(status) || named.isBogus()) {
      return std::nullopt;
    }
    if (*named.getVariant() != '\0' || head.variants.size() == longest_head) {
      std::size_t length = std::strlen(named.getName());
      for (std::size_t i = head.variants.size(); i < locale.variants.size(); ++i) {
        length += 1 + locale.variants[i].size();
      }
      return length;
    }
    head.variants.push_back(locale.variants[head.variants.size()]);
  }
}

} // namespace

std::expected<icu::Locale, IcuRefusal> to_icu_locale(const Locale &locale) {
  // Measured first, so that a tag too long for ICU is refused as such
  // whatever else is wrong with it, before ICU reads it whole.
  if (const auto length = icu_name_length(locale); length && *length > max_icu_name_length) {
    return std::unexpected(name_too_long(*length));
  }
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
  // overrun their buffers with this one, so the name they get is checked
  // itself, not only its measure.
  if (const std::size_t length = std::strlen(converted.getName()); length > max_icu_name_length) {
    return std::unexpected(name_too_long(length));
  }
  return converted;
}

} // namespace bcp47
