// format_number, format_date, format_time and format_datetime.
#include "src/template/runtime/functions/format_functions.h"

#include "src/localization/number/format_decimal.h"
#include "src/localization/temporal/datetime_format.h"
#include "src/template/runtime/detail/try.h"
#include "src/template/runtime/functions/call_failure.h"
#include "src/template/runtime/functions/conventions.h"
#include "src/template/runtime/functions/number_arguments.h"

#include <array>

namespace zarvo::templates {
namespace {

using localization::FormatStyle;

// An optional fraction-digit argument.
std::expected<std::optional<std::uint16_t>, vexa::Error> fraction_digits(const vexa::Kwargs &kwargs,
                                                                         std::string_view name) {
  // An omitted argument stays empty instead of getting a default here, so that
  // check_number_options can tell it from a given number and name the default in its message.
  const vexa::Value *value = kwargs.find(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return read_fraction_digits(*value, name);
}

// A style keyword and the name its message gives it.
struct StyleArgument {
  // The two differ for format_date: the template writes style="full", and the error says "date
  // style must be ...".
  std::string_view keyword;
  std::string_view name;
};

// What the date and time functions read before they format: the value,
// the render locale and the styles (each "medium" when absent).
template <std::size_t N> struct TemporalCall {
  // A view, not a copy: the text it points to, which comes from the keyword arguments, has to
  // outlive this struct.
  std::string_view value;
  bcp47::Locale locale;
  std::array<FormatStyle, N> styles;
};

// The checks run in a fixed order and the first failure is returned: unknown keywords, a missing
// value, styles that are not strings, the render locale, and last the style names. N is the number
// of styles, and the results keep the order of `styles`.
template <std::size_t N>
std::expected<TemporalCall<N>, vexa::Error>
read_temporal_call(std::string_view function, const vexa::Kwargs &kwargs,
                   const vexa::VmState &state, std::initializer_list<std::string_view> accepted,
                   const std::array<StyleArgument, N> &styles) {
  ZARVO_CHECK(check_template_kwargs(function, kwargs, accepted));
  ZARVO_TRY(value, required_string_kwarg(kwargs, "value"));
  std::array<std::string_view, N> texts;
  for (std::size_t i = 0; i < N; ++i) {
    // An absent style becomes the word "medium" and goes through the same parser as a given one.
    ZARVO_TRY(text, optional_string_kwarg(kwargs, styles[i].keyword));
    texts[i] = text->value_or("medium");
  }
  ZARVO_TRY(locale, current_render_locale(state));
  TemporalCall<N> call{*value, std::move(*locale), {}};
  for (std::size_t i = 0; i < N; ++i) {
    // Parsing uses the message name, not the keyword, so an unknown style is reported under the
    // name the caller chose.
    auto style = localization::parse_format_style(texts[i], styles[i].name);
    if (!style) {
      return fail(std::move(style).error());
    }
    call.styles[i] = *style;
  }
  return call;
}

// Null when the site sets no time zone. That is no error here: a plain date formats without one,
// while format_time reports that site.time_zone is required. The pointer refers into the site
// inputs and owns nothing.
const config::SiteTimeZone *time_zone_of(const TemplateFunctionContext &context) {
  const auto &zone = context.inputs->site.time_zone;
  return zone ? &*zone : nullptr;
}

// The localization functions report failure as plain text, which becomes a template error here; a
// success becomes an ordinary string value.
FunctionResult to_result(std::expected<std::string, std::string> formatted) {
  if (!formatted) {
    return fail(std::move(formatted).error());
  }
  return vexa::make_string_value(*formatted);
}

} // namespace

FunctionResult format_number_function(const TemplateFunctionContext &, vexa::Kwargs kwargs,
                                      const vexa::VmState &state) {
  // Unknown keywords are refused before the value is looked at, so a misspelt option is reported
  // even when value is missing too.
  ZARVO_CHECK(check_template_kwargs(
      "format_number", kwargs,
      {"value", "grouping", "minimum_fraction_digits", "maximum_fraction_digits"}));
  const vexa::Value *value = kwargs.find("value");
  if (value == nullptr) {
    return fail("format_number() requires keyword argument \"value\"");
  }
  // The result has two layers. The outer one fails with its own message; an empty inner one means
  // the value is not a finite number, as for value=true. Only after both checks may **decimal be
  // read.
  auto decimal = decimal_from_value(*value);
  if (!decimal) {
    return fail(decimal.error().text());
  }
  if (!*decimal) {
    return fail("format_number() value must be a finite number");
  }
  ZARVO_TRY(grouping, vexa::get_bool_kwarg(kwargs, "grouping"));
  ZARVO_TRY(minimum, fraction_digits(kwargs, "minimum_fraction_digits"));
  ZARVO_TRY(maximum, fraction_digits(kwargs, "maximum_fraction_digits"));
  // The digit counts are checked together because each can be valid alone and wrong as a pair:
  // minimum 4 without a maximum fails, since the omitted maximum counts as 3.
  auto options = localization::check_number_options(*grouping, *minimum, *maximum);
  if (!options) {
    return fail(options.error().text());
  }
  ZARVO_TRY(locale, current_render_locale(state));
  auto formatted = localization::format_decimal(*locale, **decimal, *options);
  if (!formatted) {
    return fail(formatted.error().text());
  }
  return vexa::make_string_value(*formatted);
}

FunctionResult format_date_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                    const vexa::VmState &state) {
  ZARVO_TRY(call, read_temporal_call<1>("format_date", kwargs, state, {"value", "style"},
                                        {{{"style", "date style"}}}));
  return to_result(localization::format_localized_date(call->locale, time_zone_of(context),
                                                       call->value, call->styles[0]));
}

FunctionResult format_time_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                    const vexa::VmState &state) {
  ZARVO_TRY(call, read_temporal_call<1>("format_time", kwargs, state, {"value", "style"},
                                        {{{"style", "time style"}}}));
  return to_result(localization::format_localized_time(call->locale, time_zone_of(context),
                                                       call->value, call->styles[0]));
}

FunctionResult format_datetime_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                        const vexa::VmState &state) {
  // The array's order fixes the meaning of the results: styles[0] is the date style and styles[1]
  // the time style, as the formatter below expects them. Here the message names equal the
  // keywords, so an error says "date_style must be ...".
  ZARVO_TRY(call, read_temporal_call<2>(
                      "format_datetime", kwargs, state, {"value", "date_style", "time_style"},
                      {{{"date_style", "date_style"}, {"time_style", "time_style"}}}));
  return to_result(localization::format_localized_datetime(
      call->locale, time_zone_of(context), call->value, call->styles[0], call->styles[1]));
}

} // namespace zarvo::templates
