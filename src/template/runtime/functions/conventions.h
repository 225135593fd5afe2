// The calling pattern of the site functions and filters: the check of
// keyword names, string arguments, the hidden render state
// `__zarvo_runtime` (which task a call serves), the render locale, the
// optional `locale` argument of the lookup functions and the "available
// ..." clause of lookup failures. Every failure is an engine error.
#pragma once

#include "src/config/locale_id.h"
#include "src/files/logical_path.h"
#include "vexa/include/args/kwargs.h"

#include <expected>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {
struct VmState;
}

namespace zarvo::templates {

// Fails with "<name>() does not accept keyword argument <key>; it accepts
// <list>" at the first key (in the map's order) that is not accepted.
std::expected<void, vexa::Error>
check_template_kwargs(std::string_view name, const vexa::Kwargs &kwargs,
                      std::initializer_list<std::string_view> accepted);

// An optional string argument; any other value (none and undefined
// included) is InvalidArgument with expected type "&str".
std::expected<std::optional<std::string_view>, vexa::Error>
optional_string_kwarg(const vexa::Kwargs &kwargs, std::string_view name);

// The same for an argument that must be given (MissingArgument otherwise).
std::expected<std::string_view, vexa::Error> required_string_kwarg(const vexa::Kwargs &kwargs,
                                                                   std::string_view name);

// A string field of `__zarvo_runtime`; "Zarvo internal render context has no
// <field>" when the map, the field or its string is missing.
std::expected<std::string, vexa::Error> runtime_string_field(const vexa::VmState &state,
                                                             std::string_view field);

// The task's locale; "Zarvo render context has an invalid locale code" when
// its text is no language identifier.
std::expected<bcp47::Locale, vexa::Error> current_render_locale(const vexa::VmState &state);

// The current page, or nothing for tasks without one (taxonomy and Series
// pages); "Zarvo internal render context has an invalid page ID" when the
// text is no logical path.
std::expected<std::optional<files::PageId>, vexa::Error>
runtime_page_id(const vexa::VmState &state);

// The locale named by `locale` (else the render locale), which must be one
// of `configured`: "locale <X> is not configured" otherwise.
std::expected<bcp47::Locale, vexa::Error>
resolve_locale_argument(std::span<const bcp47::Locale> configured, const vexa::VmState &state,
                        std::optional<std::string_view> locale);

// The clause after "... was not found; ": `none` for no names, else
// "available <kind>: " and the first ten names, with "; and N more" beyond.
std::string available_names_error(std::string_view none, std::string_view kind,
                                  const std::vector<std::string> &names);

// The keys of a map by name (null: no names), in its order: the names that
// a lookup failure lists.
template <class NamedMap> std::vector<std::string> names_of(const NamedMap *map) {
  std::vector<std::string> names;
  if (map != nullptr) {
    for (const auto &entry : *map) {
      names.push_back(entry.first);
    }
  }
  return names;
}

} // namespace zarvo::templates
