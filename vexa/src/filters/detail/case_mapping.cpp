/*
 * Changes the case of UTF-8 text, whole or one character at a time. Text made only of ASCII bytes
 * takes the plain ASCII routines; the rest goes to ICU through map_with_icu, which receives the
 * direction as a function pointer. The one-character appenders encode their character and call the
 * whole-text functions, so both routes share the same mappings. When ICU fails, the text comes
 * back unchanged instead of an error.
 */
#include "vexa/src/filters/detail/case_mapping.h"

#include "lib/ascii/ascii.h"
#include "lib/utf8/utf8.h"

#include <unicode/ucasemap.h>

#include <algorithm>
#include <cassert>
#include <climits>

namespace vexa::filters::detail {
namespace {

using MapUtf8 = int32_t (*)(const UCaseMap *, char *, int32_t, const char *, int32_t, UErrorCode *);

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ICU maps UTF-8 to UTF-8 directly; a result longer than the first guess is
// mapped a second time into a buffer of the reported size.
std::string map_with_icu(std::string_view text, MapUtf8 map) {
  assert(text.size() < INT32_MAX / 3);
  UErrorCode status = U_ZERO_ERROR;
  UCaseMap *case_map = ucasemap_open("", U_FOLD_CASE_DEFAULT, &status);
  if (U_FAILURE(status))
    return std::string(text);
  std::string out(text.size() + 16, '\0');
  const auto length = static_cast<int32_t>(text.size());
  // Five U+0390 take 10 bytes but need 30 upper-cased, more than the 26 offered here, so such a
  // text goes through the second pass.
  int32_t written =
      map(case_map, out.data(), static_cast<int32_t>(out.size()), text.data(), length, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    // ICU functions return at once when handed a failing status, so the overflow must be cleared
    // before the retry.
    status = U_ZERO_ERROR;
    out.assign(static_cast<std::size_t>(written), '\0');
    written = map(case_map, out.data(), written, text.data(), length, &status);
  }
  ucasemap_close(case_map);
  if (U_FAILURE(status))
    return std::string(text);
  out.resize(static_cast<std::size_t>(written));
  return out;
}

} // namespace

std::string to_upper(std::string_view text) {
  return is_ascii(text) ? ascii::to_upper(text) : map_with_icu(text, ucasemap_utf8ToUpper);
}

std::string to_lower(std::string_view text) {
  return is_ascii(text) ? ascii::to_lower(text) : map_with_icu(text, ucasemap_utf8ToLower);
}

void append_upper(std::string &out, char32_t c) {
  std::string one;
  utf8::append(one, c);
  out += to_upper(one);
}

void append_lower(std::string &out, char32_t c) {
  std::string one;
  utf8::append(one, c);
  out += to_lower(one);
}

} // namespace vexa::filters::detail
