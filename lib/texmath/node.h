// The parsed form of a TeX formula: a small tree whose shapes follow the
// presentation MathML elements it is written as. The parser builds it, the
// MathML writer reads it; callers normally only pass it from one to the other.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace texmath {

struct Node;

/// A sequence of nodes. Where one element is expected (a fraction part, a
/// script), a sequence of one node is written as that node and any other
/// sequence as one mrow.
using Nodes = std::vector<Node>;

/// Where the scripts of a large operator or operator name go.
enum class Limits : std::uint8_t {
  beside,  ///< always as sub- and superscripts (integrals, \nolimits)
  display, ///< below and above in display style, beside otherwise (\sum, \lim)
  always,  ///< always below and above (\limits, \overbrace)
};

/// The form an operator takes in its row, when it is set explicitly.
enum class Form : std::uint8_t { automatic, prefix, infix, postfix };

/// Whether an operator may stretch, when it is set explicitly.
enum class Stretch : std::uint8_t { automatic, fixed, stretchy };

/// The font of a piece of text (\text, \textbf ...).
enum class TextStyle : std::uint8_t { plain, bold, italic, sans_serif, monospace };

/// mi: a variable, a symbol or an operator name.
struct Identifier {
  std::string text;
  bool upright = false;  ///< a single character shown upright (mathvariant="normal")
  bool function = false; ///< an operator name such as sin: followed by function application
  Limits limits = Limits::beside;
};

/// mn: a number.
struct Number {
  std::string text;
};

/// mo: an operator, relation, delimiter or punctuation.
struct Operator {
  std::string text;
  Form form = Form::automatic;
  Stretch stretch = Stretch::automatic;
  bool large = false; ///< a large operator (\sum, \int)
  bool fence = false; ///< a delimiter of \left ... \right or of an environment
  Limits limits = Limits::beside;
  std::string size = {}; ///< fixed height of a \big delimiter ("1.2em"), empty otherwise
};

/// mtext: text in a formula.
struct Text {
  std::string text;
  TextStyle style = TextStyle::plain;
};

/// mspace: horizontal space with a CSS width ("0.1667em", possibly negative).
struct Space {
  std::string width;
};

/// mrow: a group.
struct Row {
  Nodes children;
};

/// mfrac: a fraction, or a stack without a rule (\binom).
struct Fraction {
  Nodes numerator;
  Nodes denominator;
  bool rule = true;
};

/// msqrt or mroot: a square root when the index is empty.
struct Radical {
  Nodes radicand;
  Nodes index;
};

/// msub, msup, msubsup, or munder, mover, munderover when the base takes
/// limits. An empty sub- or superscript is absent.
struct Scripts {
  Nodes base;
  Nodes sub;
  Nodes sup;
};

/// munder, mover, munderover: accents, braces, \overset and extensible arrows.
struct Attach {
  Nodes base;
  Nodes under;
  Nodes over;
  bool accent_under = false;
  bool accent_over = false;
  Limits limits = Limits::beside; ///< how scripts on this node are placed
};

/// How the columns of a table are aligned and spaced.
enum class TableLayout : std::uint8_t {
  matrix,   ///< centred columns
  cases,    ///< left-aligned columns
  aligned,  ///< pairs of right- and left-aligned columns, without space inside a pair
  gathered, ///< one centred column
  array,    ///< columns as the column specification says
};

enum class ColumnAlign : std::uint8_t { center, left, right };

/// One column of an array: its alignment and whether a rule stands before it.
struct Column {
  ColumnAlign align = ColumnAlign::center;
  bool rule_before = false;
};

/// The math style of table cells.
enum class CellStyle : std::uint8_t {
  text,    ///< text style, as in matrices
  display, ///< display style, as in aligned equations
  inherit, ///< the style around the table (\substack, rows of a whole formula)
};

/// mtr: one row of a table; each cell is a sequence of nodes.
struct TableRow {
  std::vector<Nodes> cells;
  bool rule_above = false; ///< \hline before this row
};

/// mtable: the rows of an environment.
struct Table {
  std::vector<TableRow> rows;
  TableLayout layout = TableLayout::matrix;
  std::vector<Column> columns; ///< array only
  bool rule_after_last_column = false;
  bool rule_below = false; ///< \hline after the last row
  CellStyle cells = CellStyle::text;
};

/// mstyle: a change of math style (\displaystyle, \dfrac, smallmatrix).
struct Style {
  Nodes children;
  bool display = false;
  int scriptlevel = 0;
};

/// mphantom: space the size of its content.
struct Phantom {
  Nodes children;
};

struct Node {
  std::variant<Identifier, Number, Operator, Text, Space, Row, Fraction, Radical, Scripts, Attach,
               Table, Style, Phantom>
      value;
};

} // namespace texmath
