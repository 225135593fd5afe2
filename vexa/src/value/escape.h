// Escaping of text on its way to output: the registry's escape function and
// the two helpers through which the machine and the filters apply it.
#pragma once

#include "vexa/include/errors/error.h"
#include "vexa/include/value/value.h"

#include <expected>
#include <string>
#include <string_view>

namespace vexa {

/// Writes the escaped form of `text` to the end of `out`. Every writer in the
/// engine is an in-memory buffer, so an escape function cannot fail; memory
/// exhaustion aborts the process.
using EscapeFn = void (*)(std::string_view text, std::string &out);

/// `text` escaped by `escape` as a new string. A custom escape function that
/// writes invalid UTF-8 fails with the Msg error "String `{text}` could not be
/// converted to UTF-8 after escaping: {reason}".
std::expected<std::string, Error> escape_with(EscapeFn escape, std::string_view text);

/// The text of a string value, escaped unless autoescape is off or the string
/// is safe. Callers pass string values only.
std::expected<std::string, Error> escape_value_text(const Value &value, EscapeFn escape,
                                                    bool autoescape);

} // namespace vexa
