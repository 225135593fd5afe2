// t(id=..., attribute=..., name=value...): a Fluent message for the render
// locale, every keyword but id and attribute a Fluent argument.
#include "src/template/runtime/functions/translate.h"

#include "src/localization/message_lookup.h"
#include "src/template/runtime/detail/try.h"
#include "src/template/runtime/functions/call_failure.h"
#include "src/template/runtime/functions/conventions.h"
#include "src/template/runtime/functions/number_arguments.h"
#include "vexa/include/value/map.h"

namespace zarvo::templates {
namespace {

// The Fluent argument of one keyword value: strings as text, integers and
// finite floats as exact decimals, booleans as "true" or "false".
std::expected<localization::MessageArgument, vexa::Error>
fluent_argument(std::string_view name, const vexa::Value &value) {
  // Kinds without a label here, such as none, undefined, lists and maps, end in the default branch
  // and fail with the name of the argument.
  switch (value.kind()) {
  case vexa::ValueKind::String:
    return std::string(value.as_string());
  case vexa::ValueKind::Bool:
    return std::string(value.as_bool() ? "true" : "false");
  case vexa::ValueKind::U64:
  case vexa::ValueKind::I64:
  case vexa::ValueKind::F64: {
    // The conversion can fail, and its text then becomes the render error. On success the first
    // star opens the result and the second the decimal held inside it.
    auto decimal = decimal_from_value(value);
    if (!decimal) {
      return fail(decimal.error().text());
    }
    return std::move(**decimal);
  }
  default:
    return fail("translation argument " + std::string(name) +
                " must be a string, number, or boolean");
  }
}

} // namespace

// There is no check for unknown keywords, unlike in the other site functions, because any further
// name is a legitimate Fluent argument. Even locale='de' is only an argument called locale: the
// language comes from the render state.
FunctionResult t_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                          const vexa::VmState &state) {
  ZARVO_TRY(id, required_string_kwarg(kwargs, "id"));
  ZARVO_TRY(attribute, optional_string_kwarg(kwargs, "attribute"));
  localization::MessageArguments arguments;
  // If the keywords are not held as a map there is nothing to collect, and the message is
  // formatted without arguments.
  if (kwargs.value().is(vexa::ValueKind::Map)) {
    for (const vexa::MapEntry &entry : kwargs.value().as_map().entries()) {
      if (!entry.key.is_string()) {
        return fail("translation argument names must be strings");
      }
      const std::string_view name = entry.key.text();
      // Both were read above as the message's address; without this skip they would also be handed
      // to the message as arguments.
      if (name == "id" || name == "attribute") {
        continue;
      }
      // The first unusable value ends the call, before the locale is read or the message looked
      // up.
      ZARVO_TRY(argument, fluent_argument(name, entry.value));
      arguments.insert_or_assign(std::string(name), std::move(*argument));
    }
  }
  ZARVO_TRY(locale, current_render_locale(state));
  auto message = localization::format_localized_message(*context.inputs->model->localization,
                                                        *locale, *id, *attribute, arguments);
  // A lookup or formatting failure stops the render with its own message instead of putting a
  // placeholder on the page.
  if (!message) {
    return fail(std::move(message).error());
  }
  return vexa::make_string_value(*message);
}

} // namespace zarvo::templates
