// Delimiters: the characters and commands that \left, \right, \middle and
// \big accept. Used on their own they are ordinary fixed-size fences.
#include "lib/texmath/detail/delimiters.h"

#include "lib/texmath/detail/name_table.h"

namespace texmath::detail {
namespace {

// Short aliases keep each table row on one line; the class tells opening, closing and neutral
// delimiters apart.
constexpr auto Op = SymbolClass::open;
constexpr auto Cl = SymbolClass::close;
constexpr auto Fe = SymbolClass::fence;

// Names are stored without the backslash, so the "{" row is the command \{ and the "|" row is \|.
// Sorting happens at compile time, so rows may be written in whatever order reads best.
constexpr auto kDelimiters = sorted_by_name(std::to_array<Symbol>({
    {"{", "{", Op},
    {"}", "}", Cl},
    {"|", "\u2016", Fe},
    {"backslash", "\\", Fe},
    {"Downarrow", "\u21D3", Fe},
    {"downarrow", "\u2193", Fe},
    {"langle", "\u27E8", Op},
    {"lbrace", "{", Op},
    {"lbrack", "[", Op},
    {"lceil", "\u2308", Op},
    {"lfloor", "\u230A", Op},
    {"lgroup", "\u27EE", Op},
    {"llbracket", "\u27E6", Op},
    {"llcorner", "\u231E", Op},
    {"lmoustache", "\u23B0", Op},
    {"lrcorner", "\u231F", Cl},
    {"lvert", "|", Op},
    {"lVert", "\u2016", Op},
    {"rangle", "\u27E9", Cl},
    {"rbrace", "}", Cl},
    {"rbrack", "]", Cl},
    {"rceil", "\u2309", Cl},
    {"rfloor", "\u230B", Cl},
    {"rgroup", "\u27EF", Cl},
    {"rmoustache", "\u23B1", Cl},
    {"rrbracket", "\u27E7", Cl},
    {"rvert", "|", Cl},
    {"rVert", "\u2016", Cl},
    {"ulcorner", "\u231C", Op},
    {"Uparrow", "\u21D1", Fe},
    {"uparrow", "\u2191", Fe},
    {"Updownarrow", "\u21D5", Fe},
    {"updownarrow", "\u2195", Fe},
    {"urcorner", "\u231D", Cl},
    {"vert", "|", Fe},
    {"Vert", "\u2016", Fe},
}));
// Compares neighbours, which finds duplicates because the table is already sorted.
static_assert(has_unique_names(kDelimiters));

// Kept apart from the commands because the same name can mean something else: the character | is a
// single bar, while \| is a double one. The table is scanned in order and needs no sorting.
constexpr auto kDelimiterChars = std::to_array<Symbol>({
    {"(", "(", Op},
    {")", ")", Cl},
    {"[", "[", Op},
    {"]", "]", Cl},
    {"|", "|", Fe},
    {"/", "/", Fe},
    {"<", "\u27E8", Op},
    {">", "\u27E9", Cl},
    {".", "", Fe},
});

} // namespace

const Symbol *find_delimiter(std::string_view name) {
  return find_by_name(kDelimiters, name);
}

const Symbol *find_delimiter_char(char32_t c) {
  // Testing the size first keeps name[0] in range, and the cast stops a negative char from
  // widening to a huge char32_t.
  for (const Symbol &symbol : kDelimiterChars)
    if (symbol.name.size() == 1 && static_cast<unsigned char>(symbol.name[0]) == c)
      return &symbol;
  return nullptr;
}

} // namespace texmath::detail
