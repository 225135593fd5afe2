// Accents and the marks set over or under a base: lines, arrows and braces.
// The wide accents and the lines use the combining marks and the horizontal
// bar, which math fonts can stretch; the spacing forms (^, ~, U+203E) are not.
#include "lib/texmath/detail/accents.h"

#include "lib/texmath/detail/name_table.h"

namespace texmath::detail {
namespace {

// Columns: name, mark, under, stretchy, brace.
constexpr auto kAccents = sorted_by_name(std::to_array<Accent>({
    {"acute", "\u00B4", false, false, false},
    {"bar", "\u00AF", false, false, false},
    {"breve", "\u02D8", false, false, false},
    {"check", "\u02C7", false, false, false},
    {"ddddot", "\u20DC", false, false, false},
    {"dddot", "\u20DB", false, false, false},
    {"ddot", "\u00A8", false, false, false},
    {"dot", "\u02D9", false, false, false},
    {"grave", "`", false, false, false},
    {"hat", "^", false, false, false},
    {"mathring", "\u02DA", false, false, false},
    {"overbrace", "\u23DE", false, true, true},
    {"overleftarrow", "\u2190", false, true, false},
    {"overleftrightarrow", "\u2194", false, true, false},
    {"overline", "\u2015", false, true, false},
    {"overrightarrow", "\u2192", false, true, false},
    {"tilde", "~", false, false, false},
    {"underbrace", "\u23DF", true, true, true},
    {"underleftarrow", "\u2190", true, true, false},
    {"underleftrightarrow", "\u2194", true, true, false},
    {"underline", "\u0332", true, true, false},
    {"underrightarrow", "\u2192", true, true, false},
    {"vec", "\u2192", false, false, false},
    {"widecheck", "\u030C", false, true, false},
    {"widehat", "\u0302", false, true, false},
    {"widetilde", "\u0303", false, true, false},
}));
static_assert(has_unique_names(kAccents));

} // namespace

const Accent *find_accent(std::string_view name) {
  return find_by_name(kAccents, name);
}

} // namespace texmath::detail
