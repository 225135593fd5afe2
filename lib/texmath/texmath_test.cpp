/*
 * Checks the way from TeX to MathML through the public functions. One table of inputs and expected
 * markup is used twice: body strips the outer element for an exact comparison, and expat then
 * reads the full output in both display modes, with and without annotation. The other tests cover
 * the outer element and its annotation, parsing apart from writing, the nesting limit, and a long
 * run of style switches. The tests share constants and two helpers but no changing state, so they
 * can run in any order.
 */
#include "lib/texmath/texmath.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace texmath {
namespace {

// Short names keep the table readable. The mode matters to the expected markup: \sum_{i=0}^n gives
// msubsup with this one and munderover with the other.
constexpr Display kInline = Display::inline_math;
// Block mode also starts the writer in display style, so besides changing the outer element it
// moves the limits of sums and of names such as lim below and above. Integrals keep theirs beside
// them in either mode.
constexpr Display kBlock = Display::block;

// One row of the table. The comparison is exact, so the order of attributes and of CSS
// declarations counts: a writer that put fence before stretchy would fail rows although the
// formula looked the same. A deliberate change to the markup therefore means changing the rows
// that show it.
struct Case {
  // Raw strings let a backslash stand for itself. The row with a TeX comment uses an ordinary
  // literal instead, because the comment has to end at a real line break.
  std::string_view tex;
  Display display;
  // For the array {l|r|}, the first cell has no rule at its left, so its left padding is 0. The
  // second has a rule on both sides, hence two borders and no padding declaration, although it is
  // the last cell. The \hline between the rows becomes border-top on the second row, and the final
  // one becomes border-bottom on that same row.
  std::string_view mathml; // the children of <math>
};

// Every construct an author is expected to write, with the MathML it gives.
// clang-format off
constexpr Case kCases[] = {
    // Identifiers, numbers, operators, scripts and primes.
    {R"(x+2.5y)", kInline,
     R"(<mi>x</mi><mo>+</mo><mn>2.5</mn><mi>y</mi>)"},
    {R"(12.5.3 1 0)", kInline,
     R"(<mn>12.5</mn><mi>.</mi><mn>3</mn><mn>1</mn><mn>0</mn>)"},
    {R"(x_i^2)", kInline,
     R"(<msubsup><mi>x</mi><mi>i</mi><mn>2</mn></msubsup>)"},
    {R"(x^{2k}_{ij})", kInline,
     R"(<msubsup><mi>x</mi><mrow><mi>i</mi><mi>j</mi></mrow><mrow><mn>2</mn><mi>k</mi></mrow></msubsup>)"},
    {R"(f'(x) + g''^2)", kInline,
     R"(<msup><mi>f</mi><mo>′</mo></msup><mo stretchy="false">(</mo><mi>x</mi><mo stretchy="false">)</mo><mo>+</mo><msup><mi>g</mi><mrow><mo>″</mo><mn>2</mn></mrow></msup>)"},
    {R"({}^2 + ^3)", kInline,
     R"(<msup><mrow></mrow><mn>2</mn></msup><msup><mo>+</mo><mn>3</mn></msup>)"},
    // Fractions, binomials and roots.
    {R"(\frac{a}{b})", kInline,
     R"(<mfrac><mi>a</mi><mi>b</mi></mfrac>)"},
    {R"(\frac12)", kInline,
     R"(<mfrac><mn>1</mn><mn>2</mn></mfrac>)"},
    {R"(\dfrac{a}{b} \tfrac{c}{d} \cfrac{1}{x})", kInline,
     R"(<mstyle displaystyle="true" scriptlevel="0"><mfrac><mi>a</mi><mi>b</mi></mfrac></mstyle><mstyle displaystyle="false" scriptlevel="0"><mfrac><mi>c</mi><mi>d</mi></mfrac></mstyle><mstyle displaystyle="true" scriptlevel="0"><mfrac><mn>1</mn><mi>x</mi></mfrac></mstyle>)"},
    {R"(\binom{n}{k})", kInline,
     R"(<mrow><mo form="prefix" stretchy="true" fence="true">(</mo><mfrac linethickness="0"><mi>n</mi><mi>k</mi></mfrac><mo form="postfix" stretchy="true" fence="true">)</mo></mrow>)"},
    {R"(\sqrt{x} \sqrt[3]{y})", kInline,
     R"(<msqrt><mi>x</mi></msqrt><mroot><mi>y</mi><mn>3</mn></mroot>)"},
    // Greek letters and symbol commands.
    {R"(\alpha\Gamma\varepsilon\varGamma\omega)", kInline,
     R"(<mi>α</mi><mi mathvariant="normal">Γ</mi><mi>ε</mi><mi>𝛤</mi><mi>ω</mi>)"},
    {R"(\infty\partial\nabla\hbar)", kInline,
     R"(<mi>∞</mi><mi>∂</mi><mi>∇</mi><mi>ℏ</mi>)"},
    {R"(a \leq b \to c \pm d \times e)", kInline,
     R"(<mi>a</mi><mo>≤</mo><mi>b</mi><mo>→</mo><mi>c</mi><mo>±</mo><mi>d</mi><mo>×</mo><mi>e</mi>)"},
    {R"(a-b*c/d)", kInline,
     R"(<mi>a</mi><mo>−</mo><mi>b</mi><mo>∗</mo><mi>c</mi><mi>/</mi><mi>d</mi>)"},
    // Operator names and large operators with limits.
    {R"(\sin x + \sin(x) + 2\log x)", kInline,
     R"(<mi>sin</mi><mo>&#x2061;</mo><mspace width="0.1667em"/><mi>x</mi><mo>+</mo><mi>sin</mi><mo>&#x2061;</mo><mo stretchy="false">(</mo><mi>x</mi><mo stretchy="false">)</mo><mo>+</mo><mn>2</mn><mspace width="0.1667em"/><mi>log</mi><mo>&#x2061;</mo><mspace width="0.1667em"/><mi>x</mi>)"},
    {R"(\operatorname{sgn} x)", kInline,
     R"(<mi>sgn</mi><mo>&#x2061;</mo><mspace width="0.1667em"/><mi>x</mi>)"},
    {R"(\sum_{i=0}^n i)", kInline,
     R"(<msubsup><mo largeop="true">∑</mo><mrow><mi>i</mi><mo>=</mo><mn>0</mn></mrow><mi>n</mi></msubsup><mi>i</mi>)"},
    {R"(\sum_{i=0}^n i)", kBlock,
     R"(<munderover><mo largeop="true" movablelimits="false">∑</mo><mrow><mi>i</mi><mo>=</mo><mn>0</mn></mrow><mi>n</mi></munderover><mi>i</mi>)"},
    {R"(\int_0^1 f)", kBlock,
     R"(<msubsup><mo largeop="true">∫</mo><mn>0</mn><mn>1</mn></msubsup><mi>f</mi>)"},
    {R"(\sum\limits_i x)", kInline,
     R"(<munder><mo largeop="true" movablelimits="false">∑</mo><mi>i</mi></munder><mi>x</mi>)"},
    {R"(\sum\nolimits_i x)", kBlock,
     R"(<msub><mo largeop="true">∑</mo><mi>i</mi></msub><mi>x</mi>)"},
    {R"(\lim_{x\to0} f)", kBlock,
     R"(<munder><mi>lim</mi><mrow><mi>x</mi><mo>→</mo><mn>0</mn></mrow></munder><mo>&#x2061;</mo><mspace width="0.1667em"/><mi>f</mi>)"},
    {R"(\lim_{x\to0} f)", kInline,
     R"(<msub><mi>lim</mi><mrow><mi>x</mi><mo>→</mo><mn>0</mn></mrow></msub><mo>&#x2061;</mo><mspace width="0.1667em"/><mi>f</mi>)"},
    {R"(\operatorname*{argmax}_x f)", kBlock,
     R"(<munder><mi>argmax</mi><mi>x</mi></munder><mo>&#x2061;</mo><mspace width="0.1667em"/><mi>f</mi>)"},
    // \left ... \right and sized delimiters.
    {R"(\left( x \right))", kInline,
     R"(<mrow><mo form="prefix" stretchy="true" fence="true">(</mo><mi>x</mi><mo form="postfix" stretchy="true" fence="true">)</mo></mrow>)"},
    {R"(\left. x \right|)", kInline,
     R"(<mrow><mi>x</mi><mo form="postfix" stretchy="true" fence="true">|</mo></mrow>)"},
    {R"(\left\{ x \middle| y \right\})", kInline,
     R"(<mrow><mo form="prefix" stretchy="true" fence="true">{</mo><mi>x</mi><mo form="infix" stretchy="true" fence="true">|</mo><mi>y</mi><mo form="postfix" stretchy="true" fence="true">}</mo></mrow>)"},
    {R"(\left\langle x \right\rangle)", kInline,
     R"(<mrow><mo form="prefix" stretchy="true" fence="true">⟨</mo><mi>x</mi><mo form="postfix" stretchy="true" fence="true">⟩</mo></mrow>)"},
    {R"(\big( \Bigr] \bigg\| \Biggl.)", kInline,
     R"(<mo stretchy="true" minsize="1.2em" maxsize="1.2em">(</mo><mo form="postfix" stretchy="true" minsize="1.8em" maxsize="1.8em">]</mo><mo stretchy="true" minsize="2.4em" maxsize="2.4em">‖</mo><mrow></mrow>)"},
    // Accents, lines and braces.
    {R"(\hat{x} \widehat{xy} \overline{AB} \underline{x} \vec{v})", kInline,
     R"(<mover accent="true"><mi>x</mi><mo stretchy="false">^</mo></mover><mover accent="true"><mrow><mi>x</mi><mi>y</mi></mrow><mo stretchy="true">̂</mo></mover><mover accent="true"><mrow><mi>A</mi><mi>B</mi></mrow><mo stretchy="true">―</mo></mover><munder accentunder="true"><mi>x</mi><mo stretchy="true">̲</mo></munder><mover accent="true"><mi>v</mi><mo stretchy="false">→</mo></mover>)"},
    {R"(\overbrace{a}^{n} \underbrace{b}_{m})", kInline,
     R"(<mover><mover><mi>a</mi><mo stretchy="true">⏞</mo></mover><mi>n</mi></mover><munder><munder><mi>b</mi><mo stretchy="true">⏟</mo></munder><mi>m</mi></munder>)"},
    // Text.
    {R"(\text{a  b} \text{ if } \textbf{B})", kInline,
     R"(<mtext>a b</mtext><mtext>&#xA0;if&#xA0;</mtext><mtext style="font-weight:bold">B</mtext>)"},
    {R"(\text{$x$ and \{\}})", kInline,
     R"(<mrow><mi>x</mi><mtext>&#xA0;and {}</mtext></mrow>)"},
    // Font commands.
    {R"(\mathbb{RZ} \mathcal{L} \mathfrak{g} \mathbf{x1})", kInline,
     R"(<mrow><mi>ℝ</mi><mi>ℤ</mi></mrow><mi>ℒ</mi><mi>𝔤</mi><mrow><mi>𝐱</mi><mn>𝟏</mn></mrow>)"},
    {R"(\mathrm{d}x \mathrm{Re} \mathit{ab} \mathsf{A} \mathtt{x})", kInline,
     R"(<mi mathvariant="normal">d</mi><mi>x</mi><mrow><mi mathvariant="normal">R</mi><mi mathvariant="normal">e</mi></mrow><mrow><mi>𝑎</mi><mi>𝑏</mi></mrow><mi>𝖠</mi><mi>𝚡</mi>)"},
    {R"(\boldsymbol{\alpha} \mathbf{\Gamma} {\rm d}x)", kInline,
     R"(<mi>𝜶</mi><mi>𝚪</mi><mrow><mi mathvariant="normal">d</mi></mrow><mi>x</mi>)"},
    // Environments.
    {R"(\begin{matrix} a & b \\ c & d \end{matrix})", kInline,
     R"(<mtable><mtr><mtd style="padding-left:0"><mi>a</mi></mtd><mtd style="padding-right:0"><mi>b</mi></mtd></mtr><mtr><mtd style="padding-left:0"><mi>c</mi></mtd><mtd style="padding-right:0"><mi>d</mi></mtd></mtr></mtable>)"},
    {R"(\begin{pmatrix} 1 \end{pmatrix} \begin{bmatrix} 1 \end{bmatrix} \begin{Bmatrix} 1 \end{Bmatrix} \begin{vmatrix} 1 \end{vmatrix} \begin{Vmatrix} 1 \end{Vmatrix})", kInline,
     R"(<mrow><mo form="prefix" stretchy="true" fence="true">(</mo><mtable><mtr><mtd style="padding-left:0;padding-right:0"><mn>1</mn></mtd></mtr></mtable><mo form="postfix" stretchy="true" fence="true">)</mo></mrow><mrow><mo form="prefix" stretchy="true" fence="true">[</mo><mtable><mtr><mtd style="padding-left:0;padding-right:0"><mn>1</mn></mtd></mtr></mtable><mo form="postfix" stretchy="true" fence="true">]</mo></mrow><mrow><mo form="prefix" stretchy="true" fence="true">{</mo><mtable><mtr><mtd style="padding-left:0;padding-right:0"><mn>1</mn></mtd></mtr></mtable><mo form="postfix" stretchy="true" fence="true">}</mo></mrow><mrow><mo form="prefix" stretchy="true" fence="true">|</mo><mtable><mtr><mtd style="padding-left:0;padding-right:0"><mn>1</mn></mtd></mtr></mtable><mo form="postfix" stretchy="true" fence="true">|</mo></mrow><mrow><mo form="prefix" stretchy="true" fence="true">‖</mo><mtable><mtr><mtd style="padding-left:0;padding-right:0"><mn>1</mn></mtd></mtr></mtable><mo form="postfix" stretchy="true" fence="true">‖</mo></mrow>)"},
    {R"(\begin{smallmatrix} a \end{smallmatrix})", kInline,
     R"(<mstyle displaystyle="false" scriptlevel="1"><mtable><mtr><mtd style="padding-left:0;padding-right:0"><mi>a</mi></mtd></mtr></mtable></mstyle>)"},
    {R"(\begin{cases} 1 & x>0 \\ 0 & \text{else} \end{cases})", kInline,
     R"(<mrow><mo form="prefix" stretchy="true" fence="true">{</mo><mtable><mtr><mtd columnalign="left" style="text-align:-webkit-left;padding-left:0"><mn>1</mn></mtd><mtd columnalign="left" style="text-align:-webkit-left;padding-right:0"><mi>x</mi><mo>&gt;</mo><mn>0</mn></mtd></mtr><mtr><mtd columnalign="left" style="text-align:-webkit-left;padding-left:0"><mn>0</mn></mtd><mtd columnalign="left" style="text-align:-webkit-left;padding-right:0"><mtext>else</mtext></mtd></mtr></mtable></mrow>)"},
    {R"(\begin{rcases} a \end{rcases})", kInline,
     R"(<mrow><mtable><mtr><mtd columnalign="left" style="text-align:-webkit-left;padding-left:0;padding-right:0"><mi>a</mi></mtd></mtr></mtable><mo form="postfix" stretchy="true" fence="true">}</mo></mrow>)"},
    {R"(\begin{aligned} a &= b \\ c &= d \end{aligned})", kInline,
     R"(<mtable displaystyle="true"><mtr><mtd columnalign="right" style="text-align:-webkit-right;padding-left:0;padding-right:0"><mi>a</mi></mtd><mtd columnalign="left" style="text-align:-webkit-left;padding-left:0;padding-right:0"><mo>=</mo><mi>b</mi></mtd></mtr><mtr><mtd columnalign="right" style="text-align:-webkit-right;padding-left:0;padding-right:0"><mi>c</mi></mtd><mtd columnalign="left" style="text-align:-webkit-left;padding-left:0;padding-right:0"><mo>=</mo><mi>d</mi></mtd></mtr></mtable>)"},
    {R"(\begin{gathered} a \\ b \end{gathered})", kInline,
     R"(<mtable displaystyle="true"><mtr><mtd style="padding-left:0;padding-right:0"><mi>a</mi></mtd></mtr><mtr><mtd style="padding-left:0;padding-right:0"><mi>b</mi></mtd></mtr></mtable>)"},
    {R"(\begin{array}{l|r|} a & b \\ \hline c & d \\ \hline \end{array})", kInline,
     R"(<mtable><mtr><mtd columnalign="left" style="text-align:-webkit-left;padding-left:0"><mi>a</mi></mtd><mtd columnalign="right" style="text-align:-webkit-right;border-left:0.06em solid;border-right:0.06em solid"><mi>b</mi></mtd></mtr><mtr><mtd columnalign="left" style="text-align:-webkit-left;padding-left:0;border-top:0.06em solid;border-bottom:0.06em solid"><mi>c</mi></mtd><mtd columnalign="right" style="text-align:-webkit-right;border-left:0.06em solid;border-right:0.06em solid;border-top:0.06em solid;border-bottom:0.06em solid"><mi>d</mi></mtd></mtr></mtable>)"},
    {R"(\begin{matrix} a \\[2pt] b \\ \end{matrix})", kInline,
     R"(<mtable><mtr><mtd style="padding-left:0;padding-right:0"><mi>a</mi></mtd></mtr><mtr><mtd style="padding-left:0;padding-right:0"><mi>b</mi></mtd></mtr></mtable>)"},
    // Spacing.
    {R"(a\,b\:c\;d\!e\quad f\qquad g\ h~i)", kInline,
     R"(<mi>a</mi><mspace width="0.1667em"/><mi>b</mi><mspace width="0.2222em"/><mi>c</mi><mspace width="0.2778em"/><mi>d</mi><mspace style="margin-left:-0.1667em"/><mi>e</mi><mspace width="1em"/><mi>f</mi><mspace width="2em"/><mi>g</mi><mtext>&#xA0;</mtext><mi>h</mi><mtext>&#xA0;</mtext><mi>i</mi>)"},
    {R"(\hspace{1em} \mkern3mu \kern-2pt \hspace*{ 0.5 ex })", kInline,
     R"(<mspace width="1em"/><mspace width="0.1667em"/><mspace style="margin-left:-2pt"/><mspace width="0.5ex"/>)"},
    // Style switches and other constructions.
    {R"(\displaystyle\sum_i x \textstyle y \scriptstyle z)", kInline,
     R"(<mstyle displaystyle="true" scriptlevel="0"><munder><mo largeop="true" movablelimits="false">∑</mo><mi>i</mi></munder><mi>x</mi></mstyle><mstyle displaystyle="false" scriptlevel="0"><mi>y</mi></mstyle><mstyle displaystyle="false" scriptlevel="1"><mi>z</mi></mstyle>)"},
    {R"(\not\in \not= \not\subset \not a)", kInline,
     R"(<mo>∉</mo><mo>≠</mo><mo>⊄</mo><mi>a̸</mi>)"},
    {R"(\overset{!}{=} \underset{x}{\max} \stackrel{def}{=})", kInline,
     R"(<mover><mo>=</mo><mo>!</mo></mover><munder><mi>max</mi><mi>x</mi></munder><mover><mo>=</mo><mrow><mi>d</mi><mi>e</mi><mi>f</mi></mrow></mover>)"},
    {R"(\xrightarrow[a]{b} \xleftarrow{c})", kInline,
     R"(<munderover><mo stretchy="true">→</mo><mi>a</mi><mi>b</mi></munderover><mover><mo stretchy="true">←</mo><mi>c</mi></mover>)"},
    {R"(\sum_{\substack{i<n\\j<m}} x)", kInline,
     R"(<msub><mo largeop="true">∑</mo><mtable><mtr><mtd style="padding-left:0;padding-right:0"><mi>i</mi><mo>&lt;</mo><mi>n</mi></mtd></mtr><mtr><mtd style="padding-left:0;padding-right:0"><mi>j</mi><mo>&lt;</mo><mi>m</mi></mtd></mtr></mtable></msub><mi>x</mi>)"},
    {R"(a \pmod{n} + a \bmod b)", kInline,
     R"(<mi>a</mi><mrow><mspace width="1em"/><mo form="prefix" stretchy="false">(</mo><mi>mod</mi><mspace width="0.3333em"/><mi>n</mi><mo form="postfix" stretchy="false">)</mo></mrow><mo>+</mo><mi>a</mi><mo form="infix">mod</mo><mi>b</mi>)"},
    {R"(\phantom{x})", kInline,
     R"(<mphantom><mi>x</mi></mphantom>)"},
    // Rows of a whole formula.
    {R"(a \\ b)", kInline,
     R"(<mtable><mtr><mtd style="padding-left:0;padding-right:0"><mi>a</mi></mtd></mtr><mtr><mtd style="padding-left:0;padding-right:0"><mi>b</mi></mtd></mtr></mtable>)"},
    {R"(a \\ b)", kBlock,
     R"(<mtable displaystyle="true"><mtr><mtd style="padding-left:0;padding-right:0"><mi>a</mi></mtd></mtr><mtr><mtd style="padding-left:0;padding-right:0"><mi>b</mi></mtd></mtr></mtable>)"},
    // Comments, escaping and characters typed directly.
    {"a % note\n + b", kInline,
     R"(<mi>a</mi><mo>+</mo><mi>b</mi>)"},
    {R"(a<b>c \& d)", kInline,
     R"(<mi>a</mi><mo>&lt;</mo><mi>b</mi><mo>&gt;</mo><mi>c</mi><mi>&amp;</mi><mi>d</mi>)"},
    {R"(\text{<\&>})", kInline,
     R"(<mtext>&lt;&amp;&gt;</mtext>)"},
    {R"(α ≤ β ∈ ℝ ∞)", kInline,
     R"(<mi>α</mi><mo>≤</mo><mi>β</mi><mo>∈</mo><mi>ℝ</mi><mi>∞</mi>)"},
    {R"(\{ a \} \| x \| \vert y \Vert \lfloor z \rfloor)", kInline,
     R"(<mo stretchy="false">{</mo><mi>a</mi><mo stretchy="false">}</mo><mo stretchy="false">‖</mo><mi>x</mi><mo stretchy="false">‖</mo><mo stretchy="false">|</mo><mi>y</mi><mo stretchy="false">‖</mo><mo stretchy="false">⌊</mo><mi>z</mi><mo stretchy="false">⌋</mo>)"},
    {R"(\ldots \cdots \colon)", kInline,
     R"(<mo>…</mo><mo>⋯</mo><mo>:</mo>)"},
};
// clang-format on

std::string body(std::string_view tex, Display display) {
  // The annotation is off, so what remains inside the outer element is the formula itself, without
  // semantics and the mrow that goes with it.
  auto mathml = tex_to_mathml(tex, {display, false});
  // A refusal comes back as text that matches no row of the table, so the comparison fails and
  // prints the reason, and the result is not read while it holds an error.
  if (!mathml)
    return "error: " + mathml.error().text();
  // The first > ends the opening tag in both modes, since no attribute value there contains one.
  // For x in inline mode that tag is 49 bytes long, so open is 49; the whole output has 66 bytes,
  // and 66 - 49 - 7 leaves the 10 bytes of <mi>x</mi>.
  const std::size_t open = mathml->find('>') + 1;
  return mathml->substr(open, mathml->size() - open - std::string_view("</math>").size());
}

// True when expat reads the text as one well-formed XML document.
bool is_well_formed(const std::string &xml) {
  // A parser reads one document, so each call creates its own. Naming the encoding makes expat
  // read the bytes as UTF-8; the output carries no XML declaration that could state it.
  XML_Parser parser = XML_ParserCreate("UTF-8");
  // XML_TRUE marks this buffer as the end of the document, so an element left open is an error
  // rather than a wait for more input. The length is passed as an int, which limits the check to
  // output below 2 GiB.
  const bool ok =
      XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
  // Expat hands out a plain handle that nothing releases by itself. The status was stored
  // beforehand because the parser is gone after this call.
  XML_ParserFree(parser);
  return ok;
}

// Compares the rows in their own mode. The annotated form and the other mode are left to the tests
// below.
TEST(TexToMathml, ConvertsEachConstruct) {
  for (const Case &c : kCases) {
    // A failure inside the loop points at the same source line whichever row caused it; the trace
    // adds the TeX that was being converted.
    SCOPED_TRACE(c.tex);
    // EXPECT rather than ASSERT, so one wrong row does not hide the results of the rows after it.
    EXPECT_EQ(body(c.tex, c.display), c.mathml);
  }
}

// Runs the table through expat in four combinations per row. Exact comparison shows that the
// output is what was written down; this shows that it is XML, including the outer element that
// body cuts away.
TEST(TexToMathml, WritesWellFormedXmlInBothModes) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.tex);
    // The mode stored in the row is ignored here, so constructs listed in one mode are also
    // written in the other, where limits and table cells may take a different path.
    for (const Display display : {kInline, kBlock}) {
      // The annotation puts the TeX source itself into the XML. Rows such as a<b>c \& d and the
      // aligned environments contain < or &, which would break the document if they were not
      // escaped.
      for (const bool annotate : {false, true}) {
        auto mathml = tex_to_mathml(c.tex, {display, annotate});
        // The result is dereferenced on the next line, so a refusal has to stop the test first.
        ASSERT_TRUE(mathml.has_value());
        EXPECT_TRUE(is_well_formed(*mathml)) << *mathml;
      }
    }
  }
}

// Compares whole outputs, including the outer element that the table leaves out. The results are
// dereferenced without a check, so the inputs here must be ones that parse.
TEST(TexToMathml, WrapsTheFormulaWithItsSourceAsAnnotation) {
  // The < shows up escaped in two places by two routes: as the text of an operator, and in the
  // copy of the source inside the annotation.
  EXPECT_EQ(*tex_to_mathml("a<b", {kInline, true}),
            R"(<math xmlns="http://www.w3.org/1998/Math/MathML"><semantics><mrow>)"
            R"(<mi>a</mi><mo>&lt;</mo><mi>b</mi></mrow>)"
            R"(<annotation encoding="application/x-tex">a&lt;b</annotation></semantics></math>)");
  // An empty formula is accepted. Its mrow stays, though empty, because semantics needs a first
  // child for the annotation to refer to; block mode adds the display attribute.
  EXPECT_EQ(*tex_to_mathml("", {kBlock, true}),
            R"(<math xmlns="http://www.w3.org/1998/Math/MathML" display="block"><semantics>)"
            R"(<mrow></mrow><annotation encoding="application/x-tex"></annotation>)"
            R"(</semantics></math>)");
  // Without annotation both semantics and the mrow inside it disappear, and the formula stands
  // directly in the outer element.
  EXPECT_EQ(
      *tex_to_mathml("x", {kBlock, false}),
      R"(<math xmlns="http://www.w3.org/1998/Math/MathML" display="block"><mi>x</mi></math>)");
}

// Uses the two halves of the conversion separately, the way a caller would who checks a formula
// first and writes it later or not at all.
TEST(TexToMathml, ParsesWithoutWriting) {
  auto formula = parse(R"(\frac{a}{b})");
  ASSERT_TRUE(formula.has_value());
  // The fraction must be one node with its parts inside it. The check is an ASSERT because front()
  // on an empty vector is undefined.
  ASSERT_EQ(formula->nodes.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<Fraction>(formula->nodes.front().value));
  // The text passed here is deliberately not the source of the formula. With annotation off it
  // must leave no trace, so the markup comes from the tree alone.
  EXPECT_EQ(
      write_mathml(*formula, "t", {kInline, false}),
      R"(<math xmlns="http://www.w3.org/1998/Math/MathML"><mfrac><mi>a</mi><mi>b</mi></mfrac></math>)");
}

// Deep input has to end in an ordinary error. Parser and writer work on a nested tree, so without
// a limit the depth of the input would become the depth of the call stack.
TEST(TexToMathml, BoundsNestingInsteadOfExhaustingTheStack) {
  // Builds depth openers, one x and depth closers: two levels of braces give {{x}}. An empty
  // closer leaves the constructs open, which suits inputs that must be refused before their end is
  // reached.
  const auto nested = [](std::string_view open, std::size_t depth, std::string_view close) {
    std::string tex;
    for (std::size_t i = 0; i < depth; ++i)
      tex += open;
    tex += "x";
    for (std::size_t i = 0; i < depth; ++i)
      tex += close;
    return tex;
  };
  // 64 is the default max_depth and is still accepted, so the limit is inclusive. The string is a
  // temporary, which is enough because it lives until the end of the statement.
  EXPECT_TRUE(parse(nested("{", 64, "}")).has_value());
  // One level more is refused at the brace that exceeds the limit: counted from zero, the 65th
  // brace is byte 64.
  EXPECT_EQ(parse(nested("{", 65, "}")).error().text(), "nesting deeper than 64 levels at byte 64");
  // Arguments without braces, delimiters, negations and scripts nest as well.
  for (const std::string_view open : {"{", "\\sqrt", "\\frac1", "\\left(", "\\not", "\\hat",
                                      "\\text{$", "\\sqrt[", "\\begin{matrix}", "\\mathbf"}) {
    SCOPED_TRACE(open);
    // Nothing is closed, so a parser that looked for closers before checking depth would report a
    // missing one, or run out of stack at 100000 levels. The limit has to take effect on the way
    // down.
    auto result = parse(nested(open, 100000, ""));
    ASSERT_FALSE(result.has_value());
    // Only the reason is compared, because the byte depends on the length of the opener: a level
    // of \begin{matrix} takes 14 bytes, a brace one.
    EXPECT_TRUE(result.error().reason.starts_with("nesting deeper than 64 levels"));
  }
  // The limit comes from the options and not from a constant: 200 levels pass once the caller
  // allows 200, though the default would refuse them.
  EXPECT_TRUE(parse(nested("{", 200, "}"), {200}).has_value());
}

// A style switch applies to what follows it, which could be built as a style within a style. The
// tree must instead hold the styles side by side, as the \displaystyle, \textstyle and
// \scriptstyle row of the table shows.
TEST(TexToMathml, KeepsStyleSwitchesFlat) {
  std::string tex;
  // Gives 10000 switches of 15 bytes, 150000 bytes in all. If each one nested in the one before,
  // the writer would recurse thousands of levels deep, and so would the destruction of the tree.
  for (int i = 0; i < 10000; ++i)
    tex += "\\displaystyle x";
  auto mathml = tex_to_mathml(tex);
  // Success also shows that switches in a row do not count as nesting, since the default limit of
  // 64 applies here.
  ASSERT_TRUE(mathml.has_value());
  // Expat confirms that the long output is complete and its elements balanced; the exact markup of
  // a switch is left to the table.
  EXPECT_TRUE(is_well_formed(*mathml));
}

} // namespace
} // namespace texmath
