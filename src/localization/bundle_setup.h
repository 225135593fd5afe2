// How the program sets up the Fluent bundle of one locale: its number
// formatter, the DATETIME() function beside Fluent's own NUMBER(), and the
// loaded files in override order.
#pragma once

#include "src/config/time_zone.h"
#include "src/errors/localization_error.h"
#include "src/localization/resources/locale_resources.h"
#include "src/localization/temporal/format_style.h"

#include "lib/fluent/bundle.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zarvo::localization {

// A bundle of `locale` alone, with isolation of placeables on, numbers
// written by format_fluent_number and the functions NUMBER and DATETIME
// (in that order; DATETIME keeps its own copy of `time_zone` and of the
// locale). Fails with Parse when Fluent does not take the locale, since
// ICU cannot be handed it ("configured locale {locale} is not a Fluent
// locale: {reason}", the reason of bcp47::IcuRefusal, shown against an
// empty zarvo.toml; `locales_dir` is the record's path), or with
// FluentSetup when a function cannot be registered.
std::expected<fluent::Bundle, errors::LocalizationError>
make_locale_bundle(const bcp47::Locale &locale,
                   const std::optional<config::SiteTimeZone> &time_zone,
                   const std::filesystem::path &locales_dir);

// Adds the messages and terms of `files`, in order, to `bundle`; an entry
// replaces an earlier one of the same name (a term counts under its name
// without "-"). The files were parsed and checked when they were loaded,
// and their parsed resources are shared, so adding cannot fail.
void add_locale_resources(fluent::Bundle &bundle, const std::vector<LocaleFile> &files);

// The bundle's writer of numbers: the number's shortest round-trip decimal
// formatted by format_decimal for `locale`, with the number's fraction
// digits (at most 32768, the minimum not above the maximum, which is 3
// when absent) and its grouping switch. Nothing, which leaves the number to
// Fluent's own writing, for a null locale, a number that is not finite,
// options outside those bounds, or a locale without decimal data.
std::optional<std::string> format_fluent_number(const fluent::Number &number,
                                                const bcp47::Locale *locale);

// DATETIME(value, dateStyle: ..., timeStyle: ...): the value, a string, as
// a date, a time or both of `locale`, read in `time_zone`. Any problem
// gives Fluent's "no value", shown as DATETIME(); messages are checked
// before they are formatted, so only missing locale data leads here.
fluent::Value fluent_datetime_function(const std::optional<config::SiteTimeZone> &time_zone,
                                       const bcp47::Locale &locale,
                                       std::span<const fluent::Value> positional,
                                       const fluent::Arguments &named);

// The style option `name` of a DATETIME() call: absent, a style, or the
// failure "DATETIME() option {name} must be a style string" or that of
// parse_format_style.
std::expected<std::optional<FormatStyle>, std::string>
read_datetime_style_option(const fluent::Arguments &named, std::string_view name);

} // namespace zarvo::localization
