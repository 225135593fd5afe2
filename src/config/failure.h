// The failure of a configuration check: one message about one place in
// zarvo.toml. The first failure ends the validation; load_site_config turns
// it into the configuration diagnostic.
#pragma once

#include "src/diagnostics/diagnostic.h"

#include "lib/toml/document.h"

#include <expected>
#include <optional>
#include <string>

namespace zarvo::config {

struct ConfigFailure {
  std::string message;
  diagnostics::Span span; // offset and length; (0, 0) when there is no place

  friend bool operator==(const ConfigFailure &, const ConfigFailure &) = default;
};

template <class T> using Checked = std::expected<T, ConfigFailure>;

// A TOML byte range (start, end) as offset and length; an end before the
// start gives length 0.
inline diagnostics::Span to_span(toml::Span span) {
  return {span.start, span.end > span.start ? span.end - span.start : 0};
}

inline std::unexpected<ConfigFailure> config_failure(std::string message, toml::Span span) {
  return std::unexpected(ConfigFailure{std::move(message), to_span(span)});
}

// Moves a passed check's value into `out`; gives the failure otherwise, so
// that a sequence of checks reads
//   if (auto failure = store(out.x, check_x(raw.x))) return std::unexpected(*failure);
template <class T, class U>
[[nodiscard]] std::optional<ConfigFailure> store(T &out, Checked<U> &&checked) {
  if (!checked) {
    return std::move(checked.error());
  }
  out = std::move(*checked);
  return std::nullopt;
}

} // namespace zarvo::config
