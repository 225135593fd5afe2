/*
 * Reads what a site function needs from its call and from the hidden render state, and words the
 * failures. Runtime fields are looked up by variable name on each call, with nothing cached. The
 * render locale is built on the string reader, and the choice of a locale argument on the render
 * locale, so an error in a lower step passes up unchanged.
 */
#include "src/template/runtime/functions/conventions.h"

#include "vexa/include/value/map.h"
#include "vexa/include/vm/variables.h"

#include <algorithm>

namespace zarvo::templates {
namespace {

constexpr std::string_view kRuntime = "__zarvo_runtime";

// Words the end of the refusal by the size of the list: none gives "no keyword arguments", one
// gives "only content", more give "value, style".
std::string accepted_list(std::initializer_list<std::string_view> accepted) {
  if (accepted.size() == 0) {
    return "no keyword arguments";
  }
  if (accepted.size() == 1) {
    return "only " + std::string(*accepted.begin());
  }
  std::string list;
  for (std::string_view name : accepted) {
    list.append(list.empty() ? "" : ", ").append(name);
  }
  return list;
}

// The entry `field` of the runtime map, or null.
const vexa::Value *runtime_field(const vexa::Value &runtime, std::string_view field) {
  // The pointer refers into `runtime`, so the caller must keep that value in a local for as long
  // as it uses the field.
  return runtime.is(vexa::ValueKind::Map) ? runtime.as_map().find(field) : nullptr;
}

} // namespace

std::expected<void, vexa::Error>
check_template_kwargs(std::string_view name, const vexa::Kwargs &kwargs,
                      std::initializer_list<std::string_view> accepted) {
  // Arguments that hold no map count as no keywords and pass, as a default-built Kwargs does.
  if (!kwargs.value().is(vexa::ValueKind::Map)) {
    return {};
  }
  for (const vexa::MapEntry &entry : kwargs.value().as_map().entries()) {
    // A key that is not a string is refused like an unknown name. The kind is tested first because
    // the text is read only from string keys.
    const bool known =
        entry.key.is_string() && std::ranges::find(accepted, entry.key.text()) != accepted.end();
    if (!known) {
      return std::unexpected(vexa::make_msg_error(
          std::string(name) + "() does not accept keyword argument " +
          vexa::key_display(entry.key) + "; it accepts " + accepted_list(accepted)));
    }
  }
  return {};
}

std::expected<std::optional<std::string_view>, vexa::Error>
optional_string_kwarg(const vexa::Kwargs &kwargs, std::string_view name) {
  return vexa::get_str_kwarg(kwargs, name);
}

std::expected<std::string_view, vexa::Error> required_string_kwarg(const vexa::Kwargs &kwargs,
                                                                   std::string_view name) {
  return vexa::required(vexa::get_str_kwarg(kwargs, name), name);
}

std::expected<std::string, vexa::Error> runtime_string_field(const vexa::VmState &state,
                                                             std::string_view field) {
  const vexa::Value runtime = vexa::lookup_variable(state, kRuntime);
  const vexa::Value *value = runtime_field(runtime, field);
  if (value == nullptr || !value->is(vexa::ValueKind::String)) {
    return std::unexpected(
        vexa::make_msg_error("Zarvo internal render context has no " + std::string(field)));
  }
  // Returns a copy, because the looked-up value is a local that ends with this call.
  return std::string(value->as_string());
}

std::expected<bcp47::Locale, vexa::Error> current_render_locale(const vexa::VmState &state) {
  auto text = runtime_string_field(state, "locale");
  if (!text) {
    return std::unexpected(std::move(text).error());
  }
  auto locale = bcp47::parse(*text);
  if (!locale) {
    return std::unexpected(vexa::make_msg_error("Zarvo render context has an invalid locale code"));
  }
  return std::move(*locale);
}

std::expected<std::optional<files::PageId>, vexa::Error>
runtime_page_id(const vexa::VmState &state) {
  const vexa::Value runtime = vexa::lookup_variable(state, kRuntime);
  const vexa::Value *value = runtime_field(runtime, "page_id");
  // A missing or non-string page ID is a normal state and gives nothing, unlike the string reader,
  // which fails. Only a string that does not parse is an error.
  if (value == nullptr || !value->is(vexa::ValueKind::String)) {
    return std::nullopt;
  }
  std::optional<files::LogicalPath> path = files::parse_logical_path(value->as_string());
  if (!path) {
    return std::unexpected(
        vexa::make_msg_error("Zarvo internal render context has an invalid page ID"));
  }
  return files::PageId(std::move(*path));
}

std::expected<bcp47::Locale, vexa::Error>
resolve_locale_argument(std::span<const bcp47::Locale> configured, const vexa::VmState &state,
                        std::optional<std::string_view> locale) {
  // The render locale is read even when `locale` is given, so a broken render state fails every
  // call in the same way, whatever its arguments.
  auto current = current_render_locale(state);
  if (!current) {
    return current;
  }
  bcp47::Locale chosen = std::move(*current);
  if (locale) {
    auto parsed = bcp47::parse(*locale);
    if (!parsed) {
      // Text that does not parse is echoed as the template wrote it. A locale that parses but is
      // not configured is shown in its normal form below, so "fr_ca" is reported as fr-CA.
      return std::unexpected(
          vexa::make_msg_error("locale " + std::string(*locale) + " is not configured"));
    }
    chosen = std::move(*parsed);
  }
  // The whole locale must match, with no fallback from a region to its language: "de-AT" is
  // refused when only "de" is configured. The render locale has to pass this test too.
  if (std::ranges::find(configured, chosen) == configured.end()) {
    return std::unexpected(
        vexa::make_msg_error("locale " + bcp47::to_string(chosen) + " is not configured"));
  }
  return chosen;
}

std::string available_names_error(std::string_view none, std::string_view kind,
                                  const std::vector<std::string> &names) {
  if (names.empty()) {
    return std::string(none);
  }
  std::string clause = "available " + std::string(kind) + ": ";
  // Caps the list at ten names; the rest is only counted. With 12 names, ten are shown and "; and
  // 2 more" follows.
  const std::size_t shown = std::min<std::size_t>(names.size(), 10);
  for (std::size_t i = 0; i < shown; ++i) {
    clause.append(i == 0 ? "" : ", ").append(names[i]);
  }
  if (names.size() > shown) {
    clause += "; and " + std::to_string(names.size() - shown) + " more";
  }
  return clause;
}

} // namespace zarvo::templates
