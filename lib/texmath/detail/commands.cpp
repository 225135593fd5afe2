// The built-in commands that are not plain symbols: fractions, roots, text,
// fonts, delimiters, environments, spacing and the other constructions.
#include "lib/texmath/detail/commands.h"

#include "lib/texmath/detail/name_table.h"

namespace texmath::detail {
namespace {

using K = CommandKind;

// Turns an enumerator into the byte stored in Command::variant, because a scoped enum does not
// convert by itself. The byte does not remember its enum, so it can only be read together with the
// kind: 3 is Font::bold in a font row but scriptscript style in a style_switch row.
constexpr auto v(auto e) {
  return static_cast<std::uint8_t>(e);
}

// A row is name, kind, variant and text, and the kind decides what the last two mean; left out,
// they are 0 and empty. Space rows still write the 0, because the width has to come fourth. The
// widths are rounded: 3/18 em is 0.1667em, 4/18 is 0.2222em and 5/18 is 0.2778em, and a negative
// one moves back. Names lack the leading backslash, so "\\" is the one-character name of the line
// break and " " that of the control space. Rows are grouped by topic, not by name, which makes the
// sorted_by_name call necessary.
constexpr auto kCommands = sorted_by_name(std::to_array<Command>({
    // Fractions and roots.
    {"frac", K::fraction, v(FractionStyle::inherit)},
    {"dfrac", K::fraction, v(FractionStyle::display)},
    {"tfrac", K::fraction, v(FractionStyle::text)},
    {"cfrac", K::fraction, v(FractionStyle::display)},
    {"binom", K::binomial, v(FractionStyle::inherit)},
    {"dbinom", K::binomial, v(FractionStyle::display)},
    {"tbinom", K::binomial, v(FractionStyle::text)},
    {"sqrt", K::sqrt},
    // Text.
    {"text", K::text, v(TextStyle::plain)},
    {"textrm", K::text, v(TextStyle::plain)},
    {"textnormal", K::text, v(TextStyle::plain)},
    {"textup", K::text, v(TextStyle::plain)},
    {"mbox", K::text, v(TextStyle::plain)},
    {"textbf", K::text, v(TextStyle::bold)},
    {"textit", K::text, v(TextStyle::italic)},
    {"emph", K::text, v(TextStyle::italic)},
    {"textsf", K::text, v(TextStyle::sans_serif)},
    {"texttt", K::text, v(TextStyle::monospace)},
    {"operatorname", K::operator_name},
    // Fonts.
    {"mathnormal", K::font, v(Font::normal)},
    {"mathrm", K::font, v(Font::upright)},
    {"mathit", K::font, v(Font::italic)},
    {"mathbf", K::font, v(Font::bold)},
    {"boldsymbol", K::font, v(Font::bold_italic)},
    {"bm", K::font, v(Font::bold_italic)},
    {"mathbb", K::font, v(Font::double_struck)},
    {"Bbb", K::font, v(Font::double_struck)},
    {"mathcal", K::font, v(Font::script)},
    {"mathscr", K::font, v(Font::script)},
    {"mathfrak", K::font, v(Font::fraktur)},
    {"mathsf", K::font, v(Font::sans_serif)},
    {"mathtt", K::font, v(Font::monospace)},
    {"rm", K::font_switch, v(Font::upright)},
    {"it", K::font_switch, v(Font::italic)},
    {"bf", K::font_switch, v(Font::bold)},
    {"cal", K::font_switch, v(Font::script)},
    {"sf", K::font_switch, v(Font::sans_serif)},
    {"tt", K::font_switch, v(Font::monospace)},
    {"displaystyle", K::style_switch, 0},
    {"textstyle", K::style_switch, 1},
    {"scriptstyle", K::style_switch, 2},
    {"scriptscriptstyle", K::style_switch, 3},
    // Delimiters.
    {"left", K::left},
    {"right", K::right},
    {"middle", K::middle},
    {"big", K::big, v(Form::automatic), "1.2em"},
    {"Big", K::big, v(Form::automatic), "1.8em"},
    {"bigg", K::big, v(Form::automatic), "2.4em"},
    {"Bigg", K::big, v(Form::automatic), "3em"},
    {"bigl", K::big, v(Form::prefix), "1.2em"},
    {"Bigl", K::big, v(Form::prefix), "1.8em"},
    {"biggl", K::big, v(Form::prefix), "2.4em"},
    {"Biggl", K::big, v(Form::prefix), "3em"},
    {"bigr", K::big, v(Form::postfix), "1.2em"},
    {"Bigr", K::big, v(Form::postfix), "1.8em"},
    {"biggr", K::big, v(Form::postfix), "2.4em"},
    {"Biggr", K::big, v(Form::postfix), "3em"},
    {"bigm", K::big, v(Form::infix), "1.2em"},
    {"Bigm", K::big, v(Form::infix), "1.8em"},
    {"biggm", K::big, v(Form::infix), "2.4em"},
    {"Biggm", K::big, v(Form::infix), "3em"},
    // Environments and tables.
    {"begin", K::begin},
    {"end", K::end},
    {"substack", K::substack},
    {"hline", K::hline},
    {"\\", K::line_break},
    {"newline", K::line_break},
    // Spacing, in eighteenths of an em as TeX's math units.
    {",", K::space, 0, "0.1667em"},
    {"thinspace", K::space, 0, "0.1667em"},
    {":", K::space, 0, "0.2222em"},
    {">", K::space, 0, "0.2222em"},
    {"medspace", K::space, 0, "0.2222em"},
    {";", K::space, 0, "0.2778em"},
    {"thickspace", K::space, 0, "0.2778em"},
    {"!", K::space, 0, "-0.1667em"},
    {"negthinspace", K::space, 0, "-0.1667em"},
    {"negmedspace", K::space, 0, "-0.2222em"},
    {"negthickspace", K::space, 0, "-0.2778em"},
    {"enspace", K::space, 0, "0.5em"},
    {"quad", K::space, 0, "1em"},
    {"qquad", K::space, 0, "2em"},
    {" ", K::text_space},
    {"hspace", K::hspace},
    {"kern", K::kern},
    {"mkern", K::kern},
    {"mskip", K::kern},
    {"hskip", K::kern},
    // Other constructions.
    {"not", K::negation},
    {"phantom", K::phantom},
    {"overset", K::overset, 0},
    {"stackrel", K::overset, 0},
    {"underset", K::overset, 1},
    {"xrightarrow", K::extensible_arrow, 0, "\u2192"},
    {"xleftarrow", K::extensible_arrow, 0, "\u2190"},
    {"xleftrightarrow", K::extensible_arrow, 0, "\u2194"},
    {"xRightarrow", K::extensible_arrow, 0, "\u21D2"},
    {"xLeftarrow", K::extensible_arrow, 0, "\u21D0"},
    {"xLeftrightarrow", K::extensible_arrow, 0, "\u21D4"},
    {"xmapsto", K::extensible_arrow, 0, "\u21A6"},
    {"pmod", K::pmod},
    {"bmod", K::bmod},
    {"limits", K::limits, v(Limits::always)},
    {"nolimits", K::limits, v(Limits::beside)},
}));
// With the rows grouped by topic, a name entered twice in different groups would be easy to
// overlook, so it stops the build. Synonyms are allowed, as only the name must be unique: "dfrac"
// and "cfrac" have the same kind and variant. Case counts too, since "big", "Big", "bigg" and
// "Bigg" are four commands with four heights.
static_assert(has_unique_names(kCommands));

} // namespace

// Takes the name without its leading backslash. Look at the kind of the result before its variant,
// since 0 is a real value for some kinds and a mere default for others: it means inherit for
// "frac", display style for "displaystyle" and over for "overset", but says nothing for "sqrt" or
// "quad".
const Command *find_command(std::string_view name) {
  return find_by_name(kCommands, name);
}

} // namespace texmath::detail
