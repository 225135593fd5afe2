// A new registry with the default settings and every built-in.
#pragma once

#include "vexa/include/registry/registry.h"

namespace vexa {

/// Autoescape for names ending ".html", ".htm" and ".xml", the standard
/// delimiters, no template-name prefixes, `escape_html_chars`, and the 37
/// built-in filters, 17 tests and 2 functions.
Vexa create_engine();

} // namespace vexa
