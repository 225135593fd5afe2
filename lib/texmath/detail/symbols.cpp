// Ordinary symbols and binary operators, and the search over every symbol table.
#include "lib/texmath/detail/symbols.h"

#include "lib/texmath/detail/arrows.h"
#include "lib/texmath/detail/delimiters.h"
#include "lib/texmath/detail/large_operators.h"
#include "lib/texmath/detail/name_table.h"
#include "lib/texmath/detail/relations.h"

namespace texmath::detail {
namespace {

// The class belongs to the command, not to the character. U+22C5 is punctuation as \cdotp but
// binary as \cdot, and U+22A5 is ordinary as \bot but a relation as \perp, so rows with equal text
// cannot be merged freely.
constexpr auto O = SymbolClass::ordinary;
constexpr auto B = SymbolClass::binary;
constexpr auto P = SymbolClass::punctuation;

// One table serves three classes, and the group headings inside it have no effect: only the third
// field of a row counts. That field decides the element, so \vdots and \ddots, being ordinary,
// become mi, while \cdots and \ldots, being punctuation, become mo. Quoted "P" is the command for
// the pilcrow and has nothing to do with the constant P. One-character names such as % and & serve
// commands like \% and \&, and their texts are unescaped.
constexpr auto kSymbols = sorted_by_name(std::to_array<Symbol>({
    // Ordinary symbols.
    {"#", "#", O},
    {"$", "$", O},
    {"%", "%", O},
    {"&", "&", O},
    {"_", "_", O},
    {"aleph", "\u2135", O},
    {"angle", "\u2220", O},
    {"backprime", "\u2035", O},
    {"beth", "\u2136", O},
    {"bigstar", "\u2605", O},
    {"blacklozenge", "\u29EB", O},
    {"blacksquare", "\u25A0", O},
    {"bot", "\u22A5", O},
    {"Box", "\u25A1", O},
    {"checkmark", "\u2713", O},
    {"clubsuit", "\u2663", O},
    {"complement", "\u2201", O},
    {"daleth", "\u2138", O},
    {"ddots", "\u22F1", O},
    {"Diamond", "\u25C7", O},
    {"diamondsuit", "\u2662", O},
    {"ell", "\u2113", O},
    {"emptyset", "\u2205", O},
    {"eth", "\u00F0", O},
    {"exists", "\u2203", O},
    {"Finv", "\u2132", O},
    {"flat", "\u266D", O},
    {"forall", "\u2200", O},
    {"Game", "\u2141", O},
    {"gimel", "\u2137", O},
    {"hbar", "\u210F", O},
    {"heartsuit", "\u2661", O},
    {"hslash", "\u210F", O},
    {"Im", "\u2111", O},
    {"imath", "\u0131", O},
    {"infty", "\u221E", O},
    {"jmath", "\u0237", O},
    {"lozenge", "\u25CA", O},
    {"measuredangle", "\u2221", O},
    {"mho", "\u2127", O},
    {"nabla", "\u2207", O},
    {"natural", "\u266E", O},
    {"nexists", "\u2204", O},
    {"P", "\u00B6", O},
    {"partial", "\u2202", O},
    {"prime", "\u2032", O},
    {"Re", "\u211C", O},
    {"S", "\u00A7", O},
    {"sharp", "\u266F", O},
    {"spadesuit", "\u2660", O},
    {"sphericalangle", "\u2222", O},
    {"square", "\u25A1", O},
    {"surd", "\u221A", O},
    {"top", "\u22A4", O},
    {"triangle", "\u25B3", O},
    {"varnothing", "\u2205", O},
    {"vdots", "\u22EE", O},
    {"wp", "\u2118", O},
    // Dots and punctuation.
    {"cdotp", "\u22C5", P},
    {"cdots", "\u22EF", P},
    {"colon", ":", P},
    {"dots", "\u2026", P},
    {"dotsb", "\u22EF", P},
    {"dotsc", "\u2026", P},
    {"dotsi", "\u22EF", P},
    {"dotsm", "\u22EF", P},
    {"dotso", "\u2026", P},
    {"ldotp", ".", P},
    {"ldots", "\u2026", P},
    // Binary operators.
    {"amalg", "\u2A3F", B},
    {"ast", "\u2217", B},
    {"barwedge", "\u22BC", B},
    {"bigcirc", "\u25EF", B},
    {"boxdot", "\u22A1", B},
    {"boxminus", "\u229F", B},
    {"boxplus", "\u229E", B},
    {"boxtimes", "\u22A0", B},
    {"bullet", "\u2219", B},
    {"cap", "\u2229", B},
    {"cdot", "\u22C5", B},
    {"centerdot", "\u22C5", B},
    {"circ", "\u2218", B},
    {"circledast", "\u229B", B},
    {"circledcirc", "\u229A", B},
    {"circleddash", "\u229D", B},
    {"cup", "\u222A", B},
    {"curlyvee", "\u22CE", B},
    {"curlywedge", "\u22CF", B},
    {"dagger", "\u2020", B},
    {"ddagger", "\u2021", B},
    {"diamond", "\u22C4", B},
    {"div", "\u00F7", B},
    {"divideontimes", "\u22C7", B},
    {"dotplus", "\u2214", B},
    {"intercal", "\u22BA", B},
    {"land", "\u2227", B},
    {"lhd", "\u22B2", B},
    {"lnot", "\u00AC", B},
    {"lor", "\u2228", B},
    {"ltimes", "\u22C9", B},
    {"mp", "\u2213", B},
    {"neg", "\u00AC", B},
    {"odot", "\u2299", B},
    {"ominus", "\u2296", B},
    {"oplus", "\u2295", B},
    {"oslash", "\u2298", B},
    {"otimes", "\u2297", B},
    {"pm", "\u00B1", B},
    {"rhd", "\u22B3", B},
    {"rtimes", "\u22CA", B},
    {"setminus", "\u2216", B},
    {"smallsetminus", "\u2216", B},
    {"sqcap", "\u2293", B},
    {"sqcup", "\u2294", B},
    {"star", "\u22C6", B},
    {"times", "\u00D7", B},
    {"triangleleft", "\u25C3", B},
    {"triangleright", "\u25B9", B},
    {"unlhd", "\u22B4", B},
    {"unrhd", "\u22B5", B},
    {"uplus", "\u228E", B},
    {"vee", "\u2228", B},
    {"veebar", "\u22BB", B},
    {"wedge", "\u2227", B},
    {"wr", "\u2240", B},
}));
// Covers this table alone. A name that also stands in the relation, arrow, large operator or
// delimiter table passes here, and the search order in find_symbol then settles which one is used.
static_assert(has_unique_names(kSymbols));

} // namespace

// Null means only that this table lacks the name; leq, for example, is a relation and is not found
// here.
const Symbol *find_ordinary_or_binary(std::string_view name) {
  return find_by_name(kSymbols, name);
}

// Greek letters, accents and built-in commands are not searched here; they have lookups of their
// own, so null does not prove that a command is unknown.
const Symbol *find_symbol(std::string_view name) {
  // The first hit wins, so reordering this list changes the result for a name held by two tables.
  // For leq the first lookup gives null, find_relation returns U+2264, and the remaining three are
  // not called. The type of find is deduced from the braced list, so each lookup added must take a
  // string_view and return a const Symbol pointer like the others.
  for (auto *find :
       {find_ordinary_or_binary, find_relation, find_arrow, find_large_operator, find_delimiter})
    if (const Symbol *symbol = find(name))
      return symbol;
  return nullptr;
}

} // namespace texmath::detail
