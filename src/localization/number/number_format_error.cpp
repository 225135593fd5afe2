/*
 * Turns a number error into its one line of text and builds the two kinds that carry strings. The
 * text reads just the fields that belong to the error's kind, so whoever creates an error must
 * fill those and may leave the rest at their defaults.
 */
#include "src/localization/number/number_format_error.h"

namespace zarvo::localization {

void NumberFormatError::append_text(std::string &out) const {
  switch (kind) {
  case Kind::NotFinite:
    out += "number must be finite";
    return;
  case Kind::OutsideDecimalRange:
    out += "number is outside Zarvo's checked decimal range";
    return;
  case Kind::OptionOutOfRange:
    out.append(option).append(" must be an integer from 0 through 32768");
    return;
  case Kind::MinimumAboveMaximum:
    out += "minimum_fraction_digits must not exceed maximum_fraction_digits";
    return;
  // The braces give minimum_text its own scope; without them a jump to a later case label would
  // cross its initialization and not compile.
  case Kind::MinimumAboveDefaultMaximum: {
    const std::string minimum_text = std::to_string(minimum);
    out.append("minimum_fraction_digits=")
        .append(minimum_text)
        .append(" requires maximum_fraction_digits of at least ")
        .append(minimum_text)
        .append("; the omitted maximum defaults to ")
        .append(std::to_string(default_maximum));
    return;
  }
  case Kind::DataUnavailable:
    out.append("could not load decimal formatting data for locale \"")
        .append(locale)
        .append("\": ")
        .append(detail);
    return;
  case Kind::PluralPrecision:
    out += "Fluent cannot distinguish this number from a neighboring value; format it with "
           "format_number() in the template instead";
    return;
  }
}

std::string NumberFormatError::text() const {
  std::string out;
  append_text(out);
  return out;
}

// The name is kept as a view, so its characters must outlive the error, as those of a string
// literal do.
NumberFormatError option_out_of_range(std::string_view option) {
  NumberFormatError error{NumberFormatError::Kind::OptionOutOfRange};
  error.option = option;
  return error;
}

NumberFormatError data_unavailable(std::string locale, std::string detail) {
  NumberFormatError error{NumberFormatError::Kind::DataUnavailable};
  error.locale = std::move(locale);
  error.detail = std::move(detail);
  return error;
}

} // namespace zarvo::localization
