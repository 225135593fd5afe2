// What each message part needs from its arguments, worked out once when
// the catalogue is assembled: which variables select plural variants,
// which are shown by DATETIME() and at which lengths, or why the part
// cannot be formatted at all.
#pragma once

#include "lib/bcp47/bcp47.h"
#include "src/localization/temporal/format_style.h"

#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

namespace zarvo::localization {

// DATETIME() with dateStyle only.
struct DateOnly {
  FormatStyle style;
  friend auto operator<=>(const DateOnly &, const DateOnly &) = default;
};
// DATETIME() with timeStyle only.
struct TimeOnly {
  FormatStyle style;
  friend auto operator<=>(const TimeOnly &, const TimeOnly &) = default;
};
// DATETIME() with both.
struct DateAndTime {
  FormatStyle date;
  FormatStyle time;
  friend auto operator<=>(const DateAndTime &, const DateAndTime &) = default;
};

// Ordered by kind (all dates, then times, then both), then by style.
using DateTimeKind = std::variant<DateOnly, TimeOnly, DateAndTime>;

// What one part (a value or an attribute) does with its variables, through
// every message and term it reaches.
struct PartUsage {
  std::set<std::string, std::less<>> plural_selectors;
  std::map<std::string, std::set<DateTimeKind>, std::less<>> datetime_arguments;

  friend bool operator==(const PartUsage &, const PartUsage &) = default;
};

// A part that can never be formatted: the text is its formatting failure.
struct PartFailure {
  std::string text;

  friend bool operator==(const PartFailure &, const PartFailure &) = default;
};

using PartCheck = std::variant<PartUsage, PartFailure>;

// The checks of one message: its value (absent without one) and each
// attribute by name.
struct MessageUsage {
  std::optional<PartCheck> value;
  std::map<std::string, PartCheck, std::less<>> attributes;
};

// One ID of one locale: whose declaration is used, and its usage, shared by
// every locale that falls back to the same declaration.
struct CatalogEntry {
  // The default locale's files declare the name and the locale's own do
  // not: the default locale provides it.
  bool from_default_locale = false;
  std::shared_ptr<const MessageUsage> usage;
};

} // namespace zarvo::localization
