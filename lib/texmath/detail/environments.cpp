// The environments of \begin ... \end: matrices, cases, alignments, arrays.
#include "lib/texmath/detail/name_table.h"
#include "lib/texmath/detail/tables.h"

namespace texmath::detail {
namespace {

using L = TableLayout;

// Columns: name, layout, open, close, display, small.
constexpr auto kEnvironments = sorted_by_name(std::to_array<Environment>({
    {"matrix", L::matrix, "", "", false, false},
    {"pmatrix", L::matrix, "(", ")", false, false},
    {"bmatrix", L::matrix, "[", "]", false, false},
    {"Bmatrix", L::matrix, "{", "}", false, false},
    {"vmatrix", L::matrix, "|", "|", false, false},
    {"Vmatrix", L::matrix, "\u2016", "\u2016", false, false},
    {"smallmatrix", L::matrix, "", "", false, true},
    {"cases", L::cases, "{", "", false, false},
    {"dcases", L::cases, "{", "", true, false},
    {"rcases", L::cases, "", "}", false, false},
    {"aligned", L::aligned, "", "", true, false},
    {"align", L::aligned, "", "", true, false},
    {"align*", L::aligned, "", "", true, false},
    {"split", L::aligned, "", "", true, false},
    {"gathered", L::gathered, "", "", true, false},
    {"gather", L::gathered, "", "", true, false},
    {"gather*", L::gathered, "", "", true, false},
    {"equation", L::gathered, "", "", true, false},
    {"equation*", L::gathered, "", "", true, false},
    {"array", L::array, "", "", false, false},
}));
static_assert(has_unique_names(kEnvironments));

} // namespace

const Environment *find_environment(std::string_view name) {
  return find_by_name(kEnvironments, name);
}

} // namespace texmath::detail
