/*
 * Writes exact decimals through ICU number formatters that are built once per locale and thread. A
 * call fetches the locale's pair of formatters, rounds a copy of the number and sets its shown
 * range, then passes plain digits to ICU. All rounding is done before ICU sees the number, so ICU
 * contributes the locale's symbols, grouping and zero padding. Fraction zeros beyond ICU's limit
 * are inserted into the finished text.
 */
#include "src/localization/number/format_decimal.h"

#include "lib/bcp47/icu_locale.h"
#include "src/localization/detail/locale_cache.h"

#include <unicode/numberformatter.h>

#include <algorithm>

namespace zarvo::localization {
namespace {

namespace number = icu::number;

// ICU pads to at most this many fraction digits; more are inserted here.
constexpr std::int32_t icu_fraction_limit = 999;

struct DecimalFormatters {
  number::LocalizedNumberFormatter grouped;
  number::LocalizedNumberFormatter ungrouped;
};

using FormatterCache = std::map<bcp47::Locale, DecimalFormatters>;

// A formatter is usable when it can write a number; ICU reports data
// problems only when formatting.
UErrorCode probe(const number::LocalizedNumberFormatter &formatter) {
  UErrorCode status = U_ZERO_ERROR;
  const number::FormattedNumber formatted = formatter.formatInt(0, status);
  formatted.toString(status);
  return status;
}

// Both formatters are probed before they are returned, so missing locale data fails here and not
// in the middle of writing a number.
std::expected<DecimalFormatters, NumberFormatError> build_formatters(const bcp47::Locale &locale) {
  const std::string text = bcp47::to_string(locale);
  const auto icu_locale = bcp47::to_icu_locale(locale);
  if (!icu_locale) {
    return std::unexpected(data_unavailable(text, icu_locale.error().message));
  }
  const auto base = number::NumberFormatter::withLocale(*icu_locale);
  DecimalFormatters formatters{base.grouping(UNUM_GROUPING_AUTO), base.grouping(UNUM_GROUPING_OFF)};
  for (const auto *formatter : {&formatters.grouped, &formatters.ungrouped}) {
    if (const UErrorCode failed = probe(*formatter); U_FAILURE(failed)) {
      return std::unexpected(data_unavailable(text, u_errorName(failed)));
    }
  }
  return formatters;
}

// Appends `count` more copies of the last fraction digit, which is a
// padding zero whenever more than ICU's limit are asked for.
void pad_fraction(const number::FormattedNumber &formatted, icu::UnicodeString &text,
                  std::int32_t count) {
  UErrorCode status = U_ZERO_ERROR;
  icu::ConstrainedFieldPosition position;
  position.constrainField(UFIELD_CATEGORY_NUMBER, UNUM_FRACTION_FIELD);
  // Without a fraction field there is nothing to extend, and the text stays as it is.
  if (!formatted.nextPosition(position, status) || U_FAILURE(status)) {
    return;
  }
  const std::int32_t end = position.getLimit();
  // Steps back a whole code point, not one UTF-16 unit, because some scripts have digits outside
  // the basic plane.
  const UChar32 zero = text.char32At(text.moveIndex32(end, -1));
  icu::UnicodeString zeros;
  for (std::int32_t i = 0; i < count; ++i) {
    zeros.append(zero);
  }
  // Inserted at the end of the fraction field, so anything the locale writes after the number
  // stays behind it.
  text.insert(end, zeros);
}

std::string write(const number::LocalizedNumberFormatter &formatter, const ExactDecimal &shown) {
  const std::int32_t fraction_digits = -std::min(shown.lower, 0);
  ExactDecimal unpadded = shown;
  // Only digits down to the last significant one go to ICU, which adds the padding itself: 1.5
  // shown to -3 is passed as "1.5" and comes back with three fraction digits.
  unpadded.lower = std::min(shown.last_position(), 0);
  const std::string plain = plain_text(unpadded);
  UErrorCode status = U_ZERO_ERROR;
  // minFraction sets a lower bound and no upper one, so ICU does not round again. Passing the
  // number as text keeps its digits exact, where a double could change them.
  const number::FormattedNumber formatted =
      formatter
          .precision(number::Precision::minFraction(std::min(fraction_digits, icu_fraction_limit)))
          .formatDecimal(icu::StringPiece(plain.data(), static_cast<std::int32_t>(plain.size())),
                         status);
  icu::UnicodeString text = formatted.toString(status);
  if (fraction_digits > icu_fraction_limit) {
    pad_fraction(formatted, text, fraction_digits - icu_fraction_limit);
  }
  std::string out;
  text.toUTF8String(out);
  return out;
}

} // namespace

ExactDecimal shown_decimal(const ExactDecimal &decimal, const NumberFormatOptions &options) {
  ExactDecimal shown = decimal;
  // A maximum of max_fraction_digits or more means no rounding at all.
  if (options.maximum_fraction_digits < max_fraction_digits) {
    round_half_even(shown, -static_cast<std::int32_t>(options.maximum_fraction_digits));
  }
  const std::int32_t least = -static_cast<std::int32_t>(options.minimum_fraction_digits);
  // Must follow the rounding, which can move the last significant digit. With a minimum of 2, 1.5
  // is shown down to -2, and an unrounded 1.2345 down to -4.
  shown.lower = shown.is_zero() ? least : std::min(least, shown.last_position());
  return shown;
}

std::expected<std::string, NumberFormatError> format_decimal(const bcp47::Locale &locale,
                                                             const ExactDecimal &decimal,
                                                             const NumberFormatOptions &options) {
  // One cache per thread, so the lookup and the build need no lock.
  thread_local FormatterCache cache;
  const auto formatters =
      detail::cached_for(cache, locale, [&] { return build_formatters(locale); });
  if (!formatters) {
    return std::unexpected(formatters.error());
  }
  return write(options.grouping ? (*formatters)->grouped : (*formatters)->ungrouped,
               shown_decimal(decimal, options));
}

} // namespace zarvo::localization
