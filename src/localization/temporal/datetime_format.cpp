#include "src/localization/temporal/datetime_format.h"

#include "lib/bcp47/icu_locale.h"
#include "src/localization/detail/locale_cache.h"
#include "src/localization/temporal/date_value.h"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace zarvo::localization {
namespace {

using Formatter = std::unique_ptr<icu::DateFormat>;

// The fifteen formatters of one locale, indexed by FormatStyle, each made on
// its first use: making one costs a site's build milliseconds, and a site
// formats with one or two.
struct DateTimeFormatterSet {
  std::string text; // the locale's BCP 47 text, for messages
  icu::Locale where;
  mutable std::array<Formatter, 3> date;
  mutable std::array<Formatter, 3> time;
  mutable std::array<std::array<Formatter, 3>, 3> date_time; // [date style][time style]
};

std::size_t index(FormatStyle style) {
  return static_cast<std::size_t>(style);
}

icu::DateFormat::EStyle date_length(FormatStyle style) {
  constexpr std::array lengths{icu::DateFormat::kShort, icu::DateFormat::kMedium,
                               icu::DateFormat::kLong};
  return lengths[index(style)];
}

// A time style chooses only whether seconds are shown: CLDR's long time
// adds the zone, which is never shown here, so Long uses the medium one.
icu::DateFormat::EStyle time_length(FormatStyle style) {
  return style == FormatStyle::Short ? icu::DateFormat::kShort : icu::DateFormat::kMedium;
}

std::string data_message(const std::string &locale, std::string_view reason) {
  return "could not load date and time formatting data for locale \"" + locale +
         "\": " + std::string(reason);
}

// Values are handed over as wall-clock times in UTC, so the formatter
// shifts nothing; dates before 1582 stay in the proleptic Gregorian
// calendar in which they were read.
void prepare(icu::DateFormat &formatter) {
  std::unique_ptr<icu::Calendar> calendar(formatter.getCalendar()->clone());
  calendar->adoptTimeZone(icu::TimeZone::getGMT()->clone());
  if (auto *gregorian = dynamic_cast<icu::GregorianCalendar *>(calendar.get())) {
    UErrorCode status = U_ZERO_ERROR;
    gregorian->setGregorianChange(-8.64e15, status);
  }
  formatter.adoptCalendar(calendar.release());
}

std::expected<Formatter, UErrorCode> checked(icu::DateFormat *made) {
  if (made == nullptr) {
    return std::unexpected(U_MISSING_RESOURCE_ERROR);
  }
  Formatter formatter(made);
  prepare(*formatter);
  return formatter;
}

std::expected<DateTimeFormatterSet, std::string> build_set(const bcp47::Locale &locale) {
  std::string text = bcp47::to_string(locale);
  auto where = bcp47::to_icu_locale(locale);
  if (!where) {
    return std::unexpected(data_message(text, where.error().message));
  }
  return DateTimeFormatterSet{std::move(text), std::move(*where), {}, {}, {}};
}

// The formatter in `slot`, made by `make` (given the locale) when the slot
// is empty; a failure leaves the slot empty.
template <class Make>
std::expected<const icu::DateFormat *, std::string>
formatter_in(Formatter &slot, const DateTimeFormatterSet &set, Make make) {
  if (!slot) {
    auto made = checked(make(set.where));
    if (!made) {
      return std::unexpected(data_message(set.text, u_errorName(made.error())));
    }
    slot = std::move(*made);
  }
  return slot.get();
}

UDate wall_clock(const CalendarDate &date, std::int64_t milliseconds_of_day = 0) {
  namespace chrono = std::chrono;
  const chrono::year_month_day day{chrono::year(date.year), chrono::month(date.month),
                                   chrono::day(date.day)};
  const std::int64_t days = chrono::sys_days(day).time_since_epoch().count();
  return static_cast<UDate>(days * 86400000 + milliseconds_of_day);
}

UDate wall_clock(const LocalDateTime &local) {
  return wall_clock(local.date, ((local.hour * 60 + local.minute) * 60 + local.second) * 1000 +
                                    local.nanosecond / 1000000);
}

std::string write(const icu::DateFormat &formatter, UDate when) {
  icu::UnicodeString text;
  formatter.format(when, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Reads the value, then writes it with the formatter that `pick` chooses
// from the locale's set; the value is read first so that a bad one builds
// nothing.
template <class Value, class Pick>
std::expected<std::string, std::string> format_with(const bcp47::Locale &locale,
                                                    const std::expected<Value, std::string> &value,
                                                    Pick pick) {
  if (!value) {
    return std::unexpected(value.error());
  }
  thread_local std::map<bcp47::Locale, DateTimeFormatterSet> cache;
  const auto set = detail::cached_for(cache, locale, [&] { return build_set(locale); });
  if (!set) {
    return std::unexpected(set.error());
  }
  const auto formatter = pick(**set);
  if (!formatter) {
    return std::unexpected(formatter.error());
  }
  return write(**formatter, wall_clock(*value));
}

} // namespace

std::expected<std::string, std::string> format_localized_date(const bcp47::Locale &locale,
                                                              const config::SiteTimeZone *zone,
                                                              std::string_view value,
                                                              FormatStyle style) {
  return format_with(locale, parse_date_value(zone, value), [&](const DateTimeFormatterSet &set) {
    return formatter_in(set.date[index(style)], set, [&](const icu::Locale &where) {
      return icu::DateFormat::createDateInstance(date_length(style), where);
    });
  });
}

std::expected<std::string, std::string> format_localized_time(const bcp47::Locale &locale,
                                                              const config::SiteTimeZone *zone,
                                                              std::string_view value,
                                                              FormatStyle style) {
  return format_with(locale, parse_time_value(zone, value), [&](const DateTimeFormatterSet &set) {
    return formatter_in(set.time[index(style)], set, [&](const icu::Locale &where) {
      return icu::DateFormat::createTimeInstance(time_length(style), where);
    });
  });
}

std::expected<std::string, std::string>
format_localized_datetime(const bcp47::Locale &locale, const config::SiteTimeZone *zone,
                          std::string_view value, FormatStyle date_style, FormatStyle time_style) {
  return format_with(locale, parse_time_value(zone, value), [&](const DateTimeFormatterSet &set) {
    return formatter_in(set.date_time[index(date_style)][index(time_style)], set,
                        [&](const icu::Locale &where) {
                          return icu::DateFormat::createDateTimeInstance(
                              date_length(date_style), time_length(time_style), where);
                        });
  });
}

} // namespace zarvo::localization
