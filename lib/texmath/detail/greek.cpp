// Greek letters. Capitals are upright as in TeX; their \var forms are the
// mathematical italic capitals.
#include "lib/texmath/detail/greek.h"

#include "lib/texmath/detail/name_table.h"

namespace texmath::detail {
namespace {

// The order is by byte value, so after sorting "Delta" comes before "alpha", whatever the order of
// the rows here. The \var capitals use code points that are already mathematical italic and so are
// not marked upright. For epsilon and phi the plain command has the symbol form (U+03F5, U+03D5)
// and the \var command the ordinary letter (U+03B5, U+03C6), matching the shapes TeX prints.
constexpr auto kGreek = sorted_by_name(std::to_array<GreekLetter>({
    {"alpha", U'\u03B1', false},
    {"beta", U'\u03B2', false},
    {"chi", U'\u03C7', false},
    {"delta", U'\u03B4', false},
    {"Delta", U'\u0394', true},
    {"digamma", U'\u03DD', false},
    {"epsilon", U'\u03F5', false},
    {"eta", U'\u03B7', false},
    {"gamma", U'\u03B3', false},
    {"Gamma", U'\u0393', true},
    {"iota", U'\u03B9', false},
    {"kappa", U'\u03BA', false},
    {"lambda", U'\u03BB', false},
    {"Lambda", U'\u039B', true},
    {"mu", U'\u03BC', false},
    {"nu", U'\u03BD', false},
    {"omega", U'\u03C9', false},
    {"Omega", U'\u03A9', true},
    {"omicron", U'\u03BF', false},
    {"phi", U'\u03D5', false},
    {"Phi", U'\u03A6', true},
    {"pi", U'\u03C0', false},
    {"Pi", U'\u03A0', true},
    {"psi", U'\u03C8', false},
    {"Psi", U'\u03A8', true},
    {"rho", U'\u03C1', false},
    {"sigma", U'\u03C3', false},
    {"Sigma", U'\u03A3', true},
    {"tau", U'\u03C4', false},
    {"theta", U'\u03B8', false},
    {"Theta", U'\u0398', true},
    {"upsilon", U'\u03C5', false},
    {"Upsilon", U'\u03A5', true},
    {"varDelta", U'\U0001D6E5', false},
    {"varepsilon", U'\u03B5', false},
    {"varGamma", U'\U0001D6E4', false},
    {"varkappa", U'\u03F0', false},
    {"varLambda", U'\U0001D6EC', false},
    {"varOmega", U'\U0001D6FA', false},
    {"varphi", U'\u03C6', false},
    {"varPhi", U'\U0001D6F7', false},
    {"varpi", U'\u03D6', false},
    {"varPi", U'\U0001D6F1', false},
    {"varPsi", U'\U0001D6F9', false},
    {"varrho", U'\u03F1', false},
    {"varsigma", U'\u03C2', false},
    {"varSigma", U'\U0001D6F4', false},
    {"vartheta", U'\u03D1', false},
    {"varTheta", U'\U0001D6E9', false},
    {"varUpsilon", U'\U0001D6F6', false},
    {"varXi", U'\U0001D6EF', false},
    {"xi", U'\u03BE', false},
    {"Xi", U'\u039E', true},
    {"zeta", U'\u03B6', false},
}));
// A new letter whose name is already in the table fails here at compile time.
static_assert(has_unique_names(kGreek));

} // namespace

// Case matters, since "gamma" and "Gamma" are separate entries. Null is an ordinary answer:
// Parser::parse_command then tries the symbol table before it reports an unknown command.
const GreekLetter *find_greek(std::string_view name) {
  return find_by_name(kGreek, name);
}

} // namespace texmath::detail
