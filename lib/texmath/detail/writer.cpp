/*
 * Turns the parsed node tree into MathML by one depth-first walk that appends to a single string.
 * write_formula writes the outer element and hands the top sequence to Writer, where nodes, slot
 * and node call one another down the tree and node picks the write overload for the type held. A
 * display flag travels down as an argument, is switched off for fraction parts and scripts, and
 * helps to decide whether limits go below and above. Token text is escaped on its way out, while
 * tags and attributes are appended as they stand. Nothing here reports failure; the tree is taken
 * as given.
 */
#include "lib/texmath/detail/writer.h"

#include "lib/html/escape.h"
#include "lib/texmath/detail/concat.h"

namespace texmath::detail {
namespace {

constexpr std::string_view kRule = "0.06em solid";

// Tells where scripts on this base go. Placement belongs to a single operator, name or attachment,
// so an empty base or one of several nodes takes its scripts beside it.
Limits limits_of(const Nodes &base) {
  if (base.size() != 1)
    return Limits::beside;
  const auto &value = base.front().value;
  // The limits field of an operator counts only when it is large; otherwise its value is ignored.
  if (const auto *op = std::get_if<Operator>(&value))
    return op->large ? op->limits : Limits::beside;
  if (const auto *id = std::get_if<Identifier>(&value))
    return id->function ? id->limits : Limits::beside;
  // An Attach carries its own placement, which puts the n of \overbrace{a}^{n} above the brace
  // instead of at its corner.
  if (const auto *attach = std::get_if<Attach>(&value))
    return attach->limits;
  return Limits::beside;
}

// An operator name such as sin, alone or with scripts.
bool is_function(const Node &node) {
  if (const auto *id = std::get_if<Identifier>(&node.value))
    return id->function;
  // Looks through scripts to the base, so in \lim_{x\to0} f the application sign follows the whole
  // scripted element, not the name inside it.
  if (const auto *scripts = std::get_if<Scripts>(&node.value))
    return scripts->base.size() == 1 && is_function(scripts->base.front());
  return false;
}

ColumnAlign column_align(const Table &table, std::size_t column) {
  switch (table.layout) {
  case TableLayout::cases:
    return ColumnAlign::left;
  case TableLayout::aligned:
    // Columns count from zero: in a &= b, column 0 goes right and column 1 goes left, so both
    // sides meet at the relation.
    return column % 2 == 0 ? ColumnAlign::right : ColumnAlign::left;
  case TableLayout::array:
    // A row may hold more cells than the specification has columns; the extra ones are centred
    // instead of reading past the vector.
    return column < table.columns.size() ? table.columns[column].align : ColumnAlign::center;
  default:
    return ColumnAlign::center;
  }
}

// The CSS of one cell: alignment, padding and rules. Chromium aligns table
// cells only by its -webkit- alignment values; other renderers read the
// columnalign attribute. As in TeX, a table has no padding at its outer edges
// unless a rule stands there, and the two columns of an aligned pair meet.
std::string cell_style(const Table &table, std::size_t row, std::size_t column) {
  std::string style;
  const auto add = [&style](std::string_view declaration) {
    // The separator goes before a declaration, so none trails at the end, and a cell without
    // declarations yields an empty string that lets the caller drop the attribute.
    if (!style.empty())
      style += ';';
    style += declaration;
  };
  const ColumnAlign align = column_align(table, column);
  if (align != ColumnAlign::center)
    add(align == ColumnAlign::left ? "text-align:-webkit-left" : "text-align:-webkit-right");
  // Without columns, as in a matrix, both rules are off: this bounds check fails, and below column
  // + 1 is at least 1 and cannot equal a size of 0.
  const bool rule_left = column < table.columns.size() && table.columns[column].rule_before;
  const bool rule_right = table.rule_after_last_column && column + 1 == table.columns.size();
  const bool first = column == 0;
  const bool last = column + 1 == table.rows[row].cells.size();
  const bool aligned = table.layout == TableLayout::aligned;
  // With four aligned columns, column 1 touches column 0, while column 2 opens the next pair and
  // gets 1em on its left to set the pairs apart.
  if ((first && !rule_left) || (aligned && column % 2 == 1))
    add("padding-left:0");
  else if (aligned)
    add("padding-left:1em");
  if ((last && !rule_right) || (aligned && column % 2 == 0))
    add("padding-right:0");
  if (rule_left)
    add(concat("border-left:", kRule));
  if (rule_right)
    add(concat("border-right:", kRule));
  if (table.rows[row].rule_above)
    add(concat("border-top:", kRule));
  if (table.rule_below && row + 1 == table.rows.size())
    add(concat("border-bottom:", kRule));
  return style;
}

// Keeps nothing but a reference to the caller's string, which must outlive it. The style is an
// argument rather than a member, so it reverts by itself when a call returns.
class Writer {
public:
  explicit Writer(std::string &out) : out_(out) {}

  // A sequence inside an element that takes any number of children.
  void nodes(const Nodes &nodes, bool display) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const bool function = is_function(nodes[i]);
      // Thin space sets a name off from its neighbours, except from an operator, which brings its
      // own spacing: 2\log x gets space on both sides, \sin(x) none before the parenthesis.
      if (function && i > 0 && !std::holds_alternative<Operator>(nodes[i - 1].value))
        out_ += "<mspace width=\"0.1667em\"/>";
      node(nodes[i], display);
      // U+2061 is the invisible function application sign. It needs an argument to apply to, so a
      // name at the end of its sequence gets none.
      if (function && i + 1 < nodes.size()) {
        out_ += "<mo>&#x2061;</mo>";
        if (!std::holds_alternative<Operator>(nodes[i + 1].value))
          out_ += "<mspace width=\"0.1667em\"/>";
      }
    }
  }

  // A sequence where exactly one element is expected.
  void slot(const Nodes &nodes, bool display) {
    // Parents such as mfrac tell their children apart by position. An empty part therefore still
    // writes an empty mrow, which keeps the parts after it in place.
    if (nodes.size() == 1) {
      node(nodes.front(), display);
      return;
    }
    out_ += "<mrow>";
    this->nodes(nodes, display);
    out_ += "</mrow>";
  }

  // The type held selects the overload at compile time, so a type added to the variant needs a
  // write function here.
  void node(const Node &node, bool display) {
    std::visit([&](const auto &value) { write(value, display); }, node.value);
  }

private:
  // The attributes go in unescaped and directly after the tag name, so a non-empty value must
  // begin with a space.
  void token(std::string_view tag, std::string_view attributes, std::string_view text) {
    out_ += concat("<", tag, attributes, ">");
    append_escaped(out_, text);
    out_ += concat("</", tag, ">");
  }

  void write(const Identifier &id, bool) {
    // MathML slants a mi of one character by default; the attribute keeps \Gamma upright.
    token("mi", id.upright ? " mathvariant=\"normal\"" : "", id.text);
  }

  void write(const Number &number, bool) { token("mn", "", number.text); }

  void write(const Operator &op, bool) { write_operator(op, false); }

  void write_operator(const Operator &op, bool limits_fixed) {
    std::string attributes;
    if (op.form != Form::automatic)
      attributes += op.form == Form::prefix  ? " form=\"prefix\""
                    : op.form == Form::infix ? " form=\"infix\""
                                             : " form=\"postfix\"";
    if (op.stretch != Stretch::automatic)
      attributes += op.stretch == Stretch::stretchy ? " stretchy=\"true\"" : " stretchy=\"false\"";
    if (op.fence)
      attributes += " fence=\"true\"";
    if (op.large)
      attributes += " largeop=\"true\"";
    // The scripts already sit in munder or mover here. Without this attribute a renderer may move
    // them back beside the operator in inline style, undoing \sum\limits.
    if (limits_fixed)
      attributes += " movablelimits=\"false\"";
    // Equal bounds pin the height of a stretchy delimiter: \Bigr] gets 1.8em for both.
    if (!op.size.empty())
      attributes += concat(" minsize=\"", op.size, "\" maxsize=\"", op.size, "\"");
    token("mo", attributes, op.text);
  }

  void write(const Text &text, bool) {
    // Indexed by the value of TextStyle, so the order must follow that enum: monospace is 4 and
    // takes the last entry.
    static constexpr std::string_view kStyles[] = {
        "", " style=\"font-weight:bold\"", " style=\"font-style:italic\"",
        " style=\"font-family:sans-serif\"", " style=\"font-family:monospace\""};
    // Spaces at the edges of a token would be dropped; no-break spaces stay.
    std::string_view body = text.text;
    std::string shown;
    for (; !body.empty() && body.front() == ' '; body.remove_prefix(1))
      shown += "\u00A0";
    // Trailing spaces are counted now and put back after the body. Text of spaces alone is used up
    // by the loop above, so nothing is counted twice.
    std::size_t trailing = 0;
    for (; !body.empty() && body.back() == ' '; body.remove_suffix(1))
      ++trailing;
    shown += body;
    for (; trailing > 0; --trailing)
      shown += "\u00A0";
    token("mtext", kStyles[static_cast<int>(text.style)], shown);
  }

  void write(const Space &space, bool) {
    // MathML Core treats a negative width as zero; a negative margin still pulls back.
    if (space.width.starts_with('-'))
      out_ += concat("<mspace style=\"margin-left:", space.width, "\"/>");
    else
      out_ += concat("<mspace width=\"", space.width, "\"/>");
  }

  void write(const Row &row, bool display) {
    out_ += "<mrow>";
    nodes(row.children, display);
    out_ += "</mrow>";
  }

  void write(const Fraction &fraction, bool) {
    out_ += fraction.rule ? "<mfrac>" : "<mfrac linethickness=\"0\">";
    // Display is off in both parts, as MathML itself sets the children of mfrac, so a sum in a
    // numerator keeps its limits beside it.
    slot(fraction.numerator, false);
    slot(fraction.denominator, false);
    out_ += "</mfrac>";
  }

  void write(const Radical &radical, bool display) {
    // msqrt accepts any number of children, but mroot takes exactly two, the radicand first and
    // the index second, the reverse of \sqrt[3]{y}.
    if (radical.index.empty()) {
      out_ += "<msqrt>";
      nodes(radical.radicand, display);
      out_ += "</msqrt>";
      return;
    }
    out_ += "<mroot>";
    slot(radical.radicand, display);
    slot(radical.index, false);
    out_ += "</mroot>";
  }

  void write(const Scripts &scripts, bool display) {
    const Limits limits = limits_of(scripts.base);
    if (limits == Limits::always || (limits == Limits::display && display)) {
      under_over(scripts.base, scripts.sub, scripts.sup, false, false, display, true);
      return;
    }
    // The tag must agree with the slots written below, because the meaning of a child depends on
    // its position: base, then sub, then sup.
    const std::string_view tag = scripts.sub.empty()   ? "msup"
                                 : scripts.sup.empty() ? "msub"
                                                       : "msubsup";
    out_ += concat("<", tag, ">");
    slot(scripts.base, display);
    if (!scripts.sub.empty())
      slot(scripts.sub, false);
    if (!scripts.sup.empty())
      slot(scripts.sup, false);
    out_ += concat("</", tag, ">");
  }

  void write(const Attach &attach, bool display) {
    under_over(attach.base, attach.under, attach.over, attach.accent_under, attach.accent_over,
               display, false);
  }

  void under_over(const Nodes &base, const Nodes &under, const Nodes &over, bool accent_under,
                  bool accent_over, bool display, bool limits_fixed) {
    if (under.empty() && over.empty()) {
      slot(base, display);
      return;
    }
    const std::string_view tag = over.empty() ? "munder" : under.empty() ? "mover" : "munderover";
    out_ += concat("<", tag, accent_over && !over.empty() ? " accent=\"true\"" : "",
                   accent_under && !under.empty() ? " accentunder=\"true\"" : "", ">");
    // Only an operator can carry movablelimits; a name such as lim is an Identifier and takes the
    // ordinary path.
    const auto *op = base.size() == 1 ? std::get_if<Operator>(&base.front().value) : nullptr;
    if (op && limits_fixed)
      write_operator(*op, true);
    else
      slot(base, display);
    // An accent keeps the style around it; a limit or label is written with display off.
    if (!under.empty())
      slot(under, accent_under && display);
    if (!over.empty())
      slot(over, accent_over && display);
    out_ += concat("</", tag, ">");
  }

  void write(const Table &table, bool display) {
    // MathML turns display style off inside a table unless the attribute asks for it, so the flag
    // handed to the cells and the attribute must agree.
    const bool cell_display =
        table.cells == CellStyle::display || (table.cells == CellStyle::inherit && display);
    out_ += cell_display ? "<mtable displaystyle=\"true\">" : "<mtable>";
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      out_ += "<mtr>";
      const TableRow &row = table.rows[r];
      for (std::size_t c = 0; c < row.cells.size(); ++c) {
        const ColumnAlign align = column_align(table, c);
        out_ += "<mtd";
        if (align != ColumnAlign::center)
          out_ += align == ColumnAlign::left ? " columnalign=\"left\"" : " columnalign=\"right\"";
        if (const std::string style = cell_style(table, r, c); !style.empty())
          out_ += concat(" style=\"", style, "\"");
        out_ += '>';
        nodes(row.cells[c], cell_display);
        out_ += "</mtd>";
      }
      out_ += "</mtr>";
    }
    out_ += "</mtable>";
  }

  void write(const Style &style, bool) {
    out_ += concat("<mstyle displaystyle=\"", style.display ? "true" : "false", "\" scriptlevel=\"",
                   std::to_string(style.scriptlevel), "\">");
    // The style set here replaces the one around it, so limits inside follow the attribute just
    // written.
    nodes(style.children, style.display);
    out_ += "</mstyle>";
  }

  void write(const Phantom &phantom, bool display) {
    out_ += "<mphantom>";
    nodes(phantom.children, display);
    out_ += "</mphantom>";
  }

  std::string &out_;
};

} // namespace

void append_escaped(std::string &out, std::string_view text) {
  // A no-break space is invisible in the markup; its reference is not.
  static constexpr std::string_view no_break_space = "\xC2\xA0";
  // Text before a match is escaped, the match becomes a reference, and both are cut off the front.
  // Comparing bytes is enough, since C2 is a lead byte in UTF-8 and cannot occur inside another
  // character.
  for (std::size_t at; (at = text.find(no_break_space)) != std::string_view::npos;
       text.remove_prefix(at + no_break_space.size())) {
    html::append_escaped(out, text.substr(0, at), html::Escape::Text);
    out += "&#xA0;";
  }
  html::append_escaped(out, text, html::Escape::Text);
}

void write_formula(std::string &out, const Nodes &nodes, std::string_view tex,
                   const WriteOptions &options) {
  const bool block = options.display == Display::block;
  out += block ? R"(<math xmlns="http://www.w3.org/1998/Math/MathML" display="block">)"
               : R"(<math xmlns="http://www.w3.org/1998/Math/MathML">)";
  Writer writer(out);
  if (options.annotate) {
    // semantics expects one element for the formula, followed by its annotations, hence the mrow
    // around the sequence.
    out += "<semantics><mrow>";
    writer.nodes(nodes, block);
    out += R"(</mrow><annotation encoding="application/x-tex">)";
    append_escaped(out, tex);
    out += "</annotation></semantics>";
  } else {
    writer.nodes(nodes, block);
  }
  out += "</math>";
}

} // namespace texmath::detail
