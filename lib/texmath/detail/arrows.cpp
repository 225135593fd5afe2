// Arrows, which TeX treats as relations.
#include "lib/texmath/detail/arrows.h"

#include "lib/texmath/detail/name_table.h"

namespace texmath::detail {
namespace {

// Shortens the rows below. symbol_node has no case of its own for this class, so an arrow takes
// its default branch and becomes a plain operator, with no stretch or limits set.
constexpr auto R = SymbolClass::relation;

// Each row holds the command name without its backslash, the character and the class. The rows are
// not in byte order as written ("downarrow" stands before "Downarrow"), so keep the sorted_by_name
// call around them. Several commands share a character on purpose: "to" and "rightarrow" both give
// U+2192, and "implies" and "Longrightarrow" both give U+27F9. A character therefore does not lead
// back to a single command.
constexpr auto kArrows = sorted_by_name(std::to_array<Symbol>({
    {"circlearrowleft", "\u21BA", R},
    {"circlearrowright", "\u21BB", R},
    {"curvearrowleft", "\u21B6", R},
    {"curvearrowright", "\u21B7", R},
    {"dashleftarrow", "\u21E0", R},
    {"dashrightarrow", "\u21E2", R},
    {"downarrow", "\u2193", R},
    {"Downarrow", "\u21D3", R},
    {"downdownarrows", "\u21CA", R},
    {"downharpoonleft", "\u21C3", R},
    {"downharpoonright", "\u21C2", R},
    {"gets", "\u2190", R},
    {"hookleftarrow", "\u21A9", R},
    {"hookrightarrow", "\u21AA", R},
    {"iff", "\u27FA", R},
    {"impliedby", "\u27F8", R},
    {"implies", "\u27F9", R},
    {"leadsto", "\u21DD", R},
    {"leftarrow", "\u2190", R},
    {"Leftarrow", "\u21D0", R},
    {"leftarrowtail", "\u21A2", R},
    {"leftharpoondown", "\u21BD", R},
    {"leftharpoonup", "\u21BC", R},
    {"leftleftarrows", "\u21C7", R},
    {"leftrightarrow", "\u2194", R},
    {"Leftrightarrow", "\u21D4", R},
    {"leftrightarrows", "\u21C6", R},
    {"leftrightharpoons", "\u21CB", R},
    {"leftrightsquigarrow", "\u21AD", R},
    {"Lleftarrow", "\u21DA", R},
    {"longleftarrow", "\u27F5", R},
    {"Longleftarrow", "\u27F8", R},
    {"longleftrightarrow", "\u27F7", R},
    {"Longleftrightarrow", "\u27FA", R},
    {"longmapsto", "\u27FC", R},
    {"longrightarrow", "\u27F6", R},
    {"Longrightarrow", "\u27F9", R},
    {"looparrowleft", "\u21AB", R},
    {"looparrowright", "\u21AC", R},
    {"Lsh", "\u21B0", R},
    {"mapsto", "\u21A6", R},
    {"multimap", "\u22B8", R},
    {"nearrow", "\u2197", R},
    {"nLeftarrow", "\u21CD", R},
    {"nleftarrow", "\u219A", R},
    {"nLeftrightarrow", "\u21CE", R},
    {"nleftrightarrow", "\u21AE", R},
    {"nRightarrow", "\u21CF", R},
    {"nrightarrow", "\u219B", R},
    {"nwarrow", "\u2196", R},
    {"restriction", "\u21BE", R},
    {"rightarrow", "\u2192", R},
    {"Rightarrow", "\u21D2", R},
    {"rightarrowtail", "\u21A3", R},
    {"rightharpoondown", "\u21C1", R},
    {"rightharpoonup", "\u21C0", R},
    {"rightleftarrows", "\u21C4", R},
    {"rightleftharpoons", "\u21CC", R},
    {"rightrightarrows", "\u21C9", R},
    {"rightsquigarrow", "\u21DD", R},
    {"Rrightarrow", "\u21DB", R},
    {"Rsh", "\u21B1", R},
    {"searrow", "\u2198", R},
    {"swarrow", "\u2199", R},
    {"to", "\u2192", R},
    {"twoheadleftarrow", "\u219E", R},
    {"twoheadrightarrow", "\u21A0", R},
    {"uparrow", "\u2191", R},
    {"Uparrow", "\u21D1", R},
    {"updownarrow", "\u2195", R},
    {"Updownarrow", "\u21D5", R},
    {"upharpoonleft", "\u21BF", R},
    {"upharpoonright", "\u21BE", R},
    {"upuparrows", "\u21C8", R},
}));
// Names must differ, but letter case is enough to tell them apart: "rightarrow" is U+2192 and
// "Rightarrow" is U+21D2. A name entered twice stops the build here.
static_assert(has_unique_names(kArrows));

} // namespace

// Expects the name as the table spells it, case included and without the backslash.
const Symbol *find_arrow(std::string_view name) {
  return find_by_name(kArrows, name);
}

} // namespace texmath::detail
