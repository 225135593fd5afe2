// Relations, and the precomposed negations that \not gives.
#include "lib/texmath/detail/relations.h"

#include "lib/texmath/detail/name_table.h"

namespace texmath::detail {
namespace {

constexpr auto R = SymbolClass::relation;

// Keys are command names without the backslash, and case counts: Vdash, vDash and vdash are three
// different signs. The rows are written with case ignored (Bumpeq beside bumpeq), which is not
// byte order, so they pass through sorted_by_name before find_by_name searches them. Aliases
// repeat a text under another name, as le and leq both give U+2264. Texts are bare characters: lt
// holds a plain < that is not escaped for markup.
constexpr auto kRelations = sorted_by_name(std::to_array<Symbol>({
    {"approx", "\u2248", R},
    {"approxeq", "\u224A", R},
    {"asymp", "\u224D", R},
    {"backsim", "\u223D", R},
    {"because", "\u2235", R},
    {"between", "\u226C", R},
    {"bowtie", "\u22C8", R},
    {"Bumpeq", "\u224E", R},
    {"bumpeq", "\u224F", R},
    {"circeq", "\u2257", R},
    {"coloneqq", "\u2254", R},
    {"cong", "\u2245", R},
    {"dashv", "\u22A3", R},
    {"doteq", "\u2250", R},
    {"doteqdot", "\u2251", R},
    {"eqqcolon", "\u2255", R},
    {"eqsim", "\u2242", R},
    {"equiv", "\u2261", R},
    {"fallingdotseq", "\u2252", R},
    {"frown", "\u2322", R},
    {"ge", "\u2265", R},
    {"geq", "\u2265", R},
    {"geqq", "\u2267", R},
    {"geqslant", "\u2A7E", R},
    {"gg", "\u226B", R},
    {"ggg", "\u22D9", R},
    {"gneq", "\u2A88", R},
    {"gneqq", "\u2269", R},
    {"gt", ">", R},
    {"gtrdot", "\u22D7", R},
    {"gtrless", "\u2277", R},
    {"gtrsim", "\u2273", R},
    {"in", "\u2208", R},
    {"Join", "\u22C8", R},
    {"le", "\u2264", R},
    {"leq", "\u2264", R},
    {"leqq", "\u2266", R},
    {"leqslant", "\u2A7D", R},
    {"lessdot", "\u22D6", R},
    {"lessgtr", "\u2276", R},
    {"lesssim", "\u2272", R},
    {"ll", "\u226A", R},
    {"lll", "\u22D8", R},
    {"lneq", "\u2A87", R},
    {"lneqq", "\u2268", R},
    {"lt", "<", R},
    {"mid", "\u2223", R},
    {"models", "\u22A8", R},
    {"ncong", "\u2247", R},
    {"ne", "\u2260", R},
    {"neq", "\u2260", R},
    {"ngeq", "\u2271", R},
    {"ngtr", "\u226F", R},
    {"ni", "\u220B", R},
    {"nleq", "\u2270", R},
    {"nless", "\u226E", R},
    {"nmid", "\u2224", R},
    {"notin", "\u2209", R},
    {"nparallel", "\u2226", R},
    {"nprec", "\u2280", R},
    {"nsim", "\u2241", R},
    {"nsubseteq", "\u2288", R},
    {"nsucc", "\u2281", R},
    {"nsupseteq", "\u2289", R},
    {"ntriangleleft", "\u22EA", R},
    {"ntriangleright", "\u22EB", R},
    {"nvDash", "\u22AD", R},
    {"nvdash", "\u22AC", R},
    {"owns", "\u220B", R},
    {"parallel", "\u2225", R},
    {"perp", "\u22A5", R},
    {"pitchfork", "\u22D4", R},
    {"prec", "\u227A", R},
    {"preceq", "\u2AAF", R},
    {"propto", "\u221D", R},
    {"risingdotseq", "\u2253", R},
    {"shortmid", "\u2223", R},
    {"shortparallel", "\u2225", R},
    {"sim", "\u223C", R},
    {"simeq", "\u2243", R},
    {"smile", "\u2323", R},
    {"sqsubset", "\u228F", R},
    {"sqsubseteq", "\u2291", R},
    {"sqsupset", "\u2290", R},
    {"sqsupseteq", "\u2292", R},
    {"Subset", "\u22D0", R},
    {"subset", "\u2282", R},
    {"subseteq", "\u2286", R},
    {"subsetneq", "\u228A", R},
    {"succ", "\u227B", R},
    {"succeq", "\u2AB0", R},
    {"Supset", "\u22D1", R},
    {"supset", "\u2283", R},
    {"supseteq", "\u2287", R},
    {"supsetneq", "\u228B", R},
    {"therefore", "\u2234", R},
    {"thickapprox", "\u2248", R},
    {"thicksim", "\u223C", R},
    {"triangleq", "\u225C", R},
    {"trianglelefteq", "\u22B4", R},
    {"trianglerighteq", "\u22B5", R},
    {"varpropto", "\u221D", R},
    {"vartriangleleft", "\u22B2", R},
    {"vartriangleright", "\u22B3", R},
    {"Vdash", "\u22A9", R},
    {"vDash", "\u22A8", R},
    {"vdash", "\u22A2", R},
}));
// Stops the build when two rows share a name, since a lookup could then give only one of them.
// Shared texts are not tested, which lets the aliases stand.
static_assert(has_unique_names(kRelations));

// Relations whose negation Unicode has as one character (their canonical
// decomposition is the relation followed by U+0338).
struct Negation {
  // The key is the character itself, such as U+2264, and not a command name like leq.
  std::string_view name; // the relation
  std::string_view negated;
};

// Because rows are keyed by text, aliases need only one row: \le and \leq both carry U+2264 and
// both reach U+2270, the sign \nleq gives directly. U+2203 has a row although \exists is classed
// as an ordinary symbol, so U+2204 is found the same way.
constexpr auto kNegations = sorted_by_name(std::to_array<Negation>({
    {"<", "\u226E"},      {"=", "\u2260"},      {">", "\u226F"},      {"\u2203", "\u2204"},
    {"\u2208", "\u2209"}, {"\u220B", "\u220C"}, {"\u2223", "\u2224"}, {"\u2225", "\u2226"},
    {"\u223C", "\u2241"}, {"\u2243", "\u2244"}, {"\u2245", "\u2247"}, {"\u2248", "\u2249"},
    {"\u2261", "\u2262"}, {"\u2264", "\u2270"}, {"\u2265", "\u2271"}, {"\u227A", "\u2280"},
    {"\u227B", "\u2281"}, {"\u2282", "\u2284"}, {"\u2283", "\u2285"}, {"\u2286", "\u2288"},
    {"\u2287", "\u2289"}, {"\u22A2", "\u22AC"}, {"\u22A8", "\u22AD"},
}));
static_assert(has_unique_names(kNegations));

} // namespace

// Searches the relations only; a null result lets find_symbol go on to its next table.
const Symbol *find_relation(std::string_view name) {
  return find_by_name(kRelations, name);
}

// Goes by the text alone and never sees a symbol class, so a typed = and the text of a command are
// looked up alike. The result views a string literal, so it stays valid after the argument is
// gone.
std::string_view negated_relation(std::string_view text) {
  const Negation *negation = find_by_name(kNegations, text);
  // No row has an empty negated form, so an empty result can only mean that nothing matched, as
  // for U+224A (\approxeq).
  return negation ? negation->negated : std::string_view();
}

} // namespace texmath::detail
