// Why a number could not be formatted. Every caller turns the error into
// its own one-line failure through `text`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarvo::localization {

struct NumberFormatError {
  enum class Kind {
    NotFinite,                  // "number must be finite"
    OutsideDecimalRange,        // "number is outside Zarvo's checked decimal range"
    OptionOutOfRange,           // "{option} must be an integer from 0 through 32768"
    MinimumAboveMaximum,        // "minimum_fraction_digits must not exceed ..."
    MinimumAboveDefaultMaximum, // "minimum_fraction_digits={minimum} requires ..."
    DataUnavailable,            // "could not load decimal formatting data for locale ..."
    PluralPrecision,            // "Fluent cannot distinguish this number from ..."
  };

  NumberFormatError() = default;
  explicit NumberFormatError(Kind kind) : kind(kind) {}

  Kind kind = Kind::NotFinite;
  std::string_view option;           // OptionOutOfRange: the option's name
  std::uint16_t minimum = 0;         // MinimumAboveDefaultMaximum
  std::uint16_t default_maximum = 3; // MinimumAboveDefaultMaximum
  std::string locale;                // DataUnavailable: the BCP 47 text
  std::string detail;                // DataUnavailable: the CLDR library's words

  // Appends the case's one-line text, without a full stop.
  void append_text(std::string &out) const;
  std::string text() const;

  friend bool operator==(const NumberFormatError &, const NumberFormatError &) = default;
};

NumberFormatError option_out_of_range(std::string_view option);
NumberFormatError data_unavailable(std::string locale, std::string detail);

} // namespace zarvo::localization
