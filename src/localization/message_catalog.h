// What content loading asks of the localization catalogue: a configured
// Markdown message formatted for a locale, and where a message is defined.
// The localization area's catalogue implements it.
#pragma once

#include "src/config/locale_id.h"
#include "src/diagnostics/diagnostic.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::localization {

// A message that did not format; not every failure has a text.
struct MessageFailure {
  std::optional<std::string> text;
};

// A message's definition: its .ftl file (language "Fluent") and its span.
struct MessageDefinition {
  diagnostics::DiagnosticSource source;
  diagnostics::Span span;
};

class MessageCatalog {
public:
  virtual ~MessageCatalog() = default;

  // The message `id` of `locale`, or of the default locale when `locale`
  // lacks it, formatted without an attribute; `number` is its one argument
  // when given.
  virtual std::expected<std::string, MessageFailure>
  format_localized_message(const bcp47::Locale &locale, std::string_view id,
                           std::optional<std::uint64_t> number) const = 0;

  // Where `locale` itself defines `id`, if it does.
  virtual std::optional<MessageDefinition> find_definition(const bcp47::Locale &locale,
                                                           std::string_view id) const = 0;
};

} // namespace zarvo::localization
