/*
 * Lays a site's settings over the defaults of a kit's schema and turns the result into the
 * structured value that templates read. check_kit_extra_settings looks up each site key and passes
 * it to check_value, which compares types, hands arrays to check_array and calls back into
 * check_kit_extra_settings for nested tables. A failure travels up unchanged through these calls,
 * already carrying its full path and span. The conversion recurses in the same way, between
 * to_structured and kit_extra_to_structured.
 */
#include "src/kit/extra/check.h"

namespace zarvo::kit {
namespace {

using config::KitExtraTable;
using config::KitExtraValue;

ExtraDiagnostic extra_failure(std::string message, std::string help, const DiagnosticSource &source,
                              Span span) {
  return ExtraDiagnostic{std::move(message), source, span, std::move(help)};
}

ExtraDiagnostic type_failure(const std::string &path, std::string_view type,
                             const DiagnosticSource &source, Span span) {
  return extra_failure(path + " must remain a " + std::string(type) + ", matching the kit schema",
                       "use the TOML value type declared by the selected kit", source, span);
}

using CheckedValue = std::expected<KitExtraValue, ExtraDiagnostic>;

// The schema value must hold a non-empty array, as its first entry is read without a check. An
// empty site array passes, since there is no entry to compare.
CheckedValue check_array(const KitExtraValue &schema, const KitExtraValue &value,
                         const std::string &path, const DiagnosticSource &source) {
  const auto *entries = std::get_if<std::vector<KitExtraValue>>(&value.value);
  if (!entries) {
    return std::unexpected(type_failure(path, "array", source, value.span));
  }
  // Schema arrays are never empty; the first entry fixes the entry type.
  const std::string_view entry_type =
      std::get<std::vector<KitExtraValue>>(schema.value).front().type_name();
  for (const KitExtraValue &entry : *entries) {
    // Only the type names are compared, so the contents of a table or array inside the array are
    // not looked into.
    if (entry.type_name() != entry_type) {
      return std::unexpected(extra_failure(
          path + " array entries must be " + std::string(entry_type) + ", matching the kit schema",
          "replace the entry with the schema's TOML value type", source, entry.span));
    }
  }
  return value;
}

CheckedValue check_value(const KitExtraValue &schema, const KitExtraValue &value,
                         const std::string &path, const DiagnosticSource &source) {
  const std::string_view type = schema.type_name();
  if (type == "array") {
    return check_array(schema, value, path, source);
  }
  if (type == "table") {
    const auto *table = std::get_if<KitExtraTable>(&value.value);
    if (!table) {
      return std::unexpected(type_failure(path, "table", source, value.span));
    }
    // The path of this table becomes the prefix of its keys: "accent" in a table at
    // "kit.extra.colors" is reported as "kit.extra.colors.accent". Site tables may be partial, as
    // the merge fills in the missing defaults at each level.
    auto merged =
        check_kit_extra_settings(std::get<KitExtraTable>(schema.value), *table, source, path);
    if (!merged) {
      return std::unexpected(std::move(merged.error()));
    }
    // The merged table keeps the span of the site's table, even where some of its members are
    // schema defaults.
    return KitExtraValue{std::move(*merged), value.span};
  }
  if (value.type_name() != type) {
    return std::unexpected(type_failure(path, type, source, value.span));
  }
  return value;
}

structured::StructuredValue to_structured(const KitExtraValue &value) {
  return std::visit(
      [](const auto &v) -> structured::StructuredValue {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, config::KitExtraDateTime>) {
          // A date-time is passed on as its text.
          return v.text;
        } else if constexpr (std::is_same_v<T, bool>) {
          return structured::StructuredValue(v);
        } else if constexpr (std::is_same_v<T, std::vector<KitExtraValue>>) {
          structured::StructuredValue::Array array;
          for (const KitExtraValue &entry : v) {
            array.push_back(to_structured(entry));
          }
          return array;
        } else if constexpr (std::is_same_v<T, KitExtraTable>) {
          return kit_extra_to_structured(v);
        } else {
          // Strings, integers and floats arrive here and convert directly.
          return v;
        }
      },
      value.value);
}

} // namespace

std::expected<KitExtraTable, ExtraDiagnostic>
check_kit_extra_settings(const KitExtraTable &schema, const KitExtraTable &values,
                         const DiagnosticSource &source, std::string_view prefix) {
  // Starting from a copy of the schema keeps the default of each key the site leaves out, and the
  // schema's key order. With defaults a = 1 and b = 2, a site that sets b = 5 gets a = 1 and b =
  // 5.
  KitExtraTable result = schema;
  for (const config::KitExtraEntry &entry : values.entries) {
    const std::string path = std::string(prefix) + "." + entry.key;
    // This points into the schema and not into the result, so checks compare with the declared
    // default and never with a value already laid over it.
    const KitExtraValue *declared = schema.find(entry.key);
    if (!declared) {
      return std::unexpected(
          extra_failure(path + " is not declared by the selected kit",
                        "remove this setting, or add it to the selected kit's [extra] schema",
                        source, entry.value.span));
    }
    auto checked = check_value(*declared, entry.value, path, source);
    if (!checked) {
      return std::unexpected(std::move(checked.error()));
    }
    // The key was found in the schema, and the result began as its copy, so a slot with this key
    // exists.
    for (config::KitExtraEntry &slot : result.entries) {
      if (slot.key == entry.key) {
        slot.value = std::move(*checked);
      }
    }
  }
  return result;
}

structured::StructuredValue kit_extra_to_structured(const KitExtraTable &table) {
  structured::StructuredValue::Object members;
  for (const config::KitExtraEntry &entry : table.entries) {
    // Members are added in the order of the table's entries.
    members.push_back({entry.key, to_structured(entry.value)});
  }
  return members;
}

} // namespace zarvo::kit
