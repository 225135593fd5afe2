/*
 * Gives the shared quoting routine two fixed settings, which differ only in whether an apostrophe
 * is escaped.
 */
#include "src/diagnostics/quoted.h"

#include "lib/quoted_form/quoted_form.h"

namespace zarvo::diagnostics {

std::string quoted_text(std::string_view text) {
  return quoted_form::of(text,
                         {.escape_apostrophe = false, .ill_formed = quoted_form::IllFormed::bytes});
}

std::string quoted_path(std::string_view bytes) {
  return quoted_form::of(bytes,
                         {.escape_apostrophe = true, .ill_formed = quoted_form::IllFormed::bytes});
}

} // namespace zarvo::diagnostics
