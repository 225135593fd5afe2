/*
 * Maps the three lower-case style names to FormatStyle values, and other text, the empty string
 * included, to an error message.
 */
#include "src/localization/temporal/format_style.h"

#include "lib/quoted_form/quoted_form.h"

namespace zarvo::localization {

std::expected<FormatStyle, std::string> parse_format_style(std::string_view text,
                                                           std::string_view name) {
  if (text == "short") {
    return FormatStyle::Short;
  }
  if (text == "medium") {
    return FormatStyle::Medium;
  }
  if (text == "long") {
    return FormatStyle::Long;
  }
  std::string message(name);
  message += " must be \"short\", \"medium\", or \"long\", not ";
  // Quoting escapes quotes and line breaks, so the message stays on one line.
  quoted_form::append(message, text);
  return std::unexpected(std::move(message));
}

} // namespace zarvo::localization
