// The environments of \begin ... \end: matrices, cases, alignments, arrays.
#include "lib/texmath/detail/environments.h"

#include "lib/texmath/detail/name_table.h"

namespace texmath::detail {
namespace {

using Layout = TableLayout;

// Columns: name, layout, open, close, display, small.
constexpr auto kEnvironments = sorted_by_name(std::to_array<Environment>({
    {"matrix", Layout::matrix, "", "", false, false},
    {"pmatrix", Layout::matrix, "(", ")", false, false},
    {"bmatrix", Layout::matrix, "[", "]", false, false},
    {"Bmatrix", Layout::matrix, "{", "}", false, false},
    {"vmatrix", Layout::matrix, "|", "|", false, false},
    {"Vmatrix", Layout::matrix, "\u2016", "\u2016", false, false},
    {"smallmatrix", Layout::matrix, "", "", false, true},
    {"cases", Layout::cases, "{", "", false, false},
    {"dcases", Layout::cases, "{", "", true, false},
    {"rcases", Layout::cases, "", "}", false, false},
    {"aligned", Layout::aligned, "", "", true, false},
    {"align", Layout::aligned, "", "", true, false},
    {"align*", Layout::aligned, "", "", true, false},
    {"split", Layout::aligned, "", "", true, false},
    {"gathered", Layout::gathered, "", "", true, false},
    {"gather", Layout::gathered, "", "", true, false},
    {"gather*", Layout::gathered, "", "", true, false},
    {"equation", Layout::gathered, "", "", true, false},
    {"equation*", Layout::gathered, "", "", true, false},
    {"array", Layout::array, "", "", false, false},
}));
// The lookup stops at the first entry not less than the name, so the second of two equal names
// could not be reached. A duplicate therefore stops the build.
static_assert(has_unique_names(kEnvironments));

} // namespace

// Returns null for an unknown name, otherwise a pointer into the static table, which stays valid
// while the parser reads the whole body. The match is exact: "bmatrix" has square brackets and
// "Bmatrix" braces, and a starred name such as "align*" needs its own row because the star is not
// stripped.
const Environment *find_environment(std::string_view name) {
  return find_by_name(kEnvironments, name);
}

} // namespace texmath::detail
