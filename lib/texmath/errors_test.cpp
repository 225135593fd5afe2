// Malformed formulae and the error texts that reach authors.
#include <gtest/gtest.h>

#include <string_view>

#include "lib/texmath/texmath.h"

namespace texmath {
namespace {

// A refused input with the full text of its error. The offset is part of that text, so a fault
// reported at another byte fails the case even when the reason is right.
struct ErrorCase {
  std::string_view tex;
  std::string_view error;
};

// Offsets count bytes from zero. An unclosed construct is reported where it opens ({a at 0), a
// missing argument where it was expected: \frac{a} is 8 bytes long, so its second argument is
// missed at byte 8, the end of the input. In \begin{array}{cx} the brace is byte 13 and c byte 14,
// which puts x at 15. The last group shows that comments are checked too, and that ED A0 80 (a
// surrogate) and E0 80 AF (an overlong form) are invalid UTF-8, whereas EF BF BF decodes properly
// and is refused as the character U+FFFF.
constexpr ErrorCase kErrorCases[] = {
    // Commands and environments.
    {R"(\foo)", R"(unknown command \foo at byte 0)"},
    {R"(a \text{\alpha})", R"(unknown command \alpha in text at byte 8)"},
    {R"(\begin{foo}\end{foo})", "unknown environment foo at byte 6"},
    {R"(\begin matrix)", R"(missing environment name after \begin at byte 7)"},
    {R"(\begin{ma trix})", R"(invalid environment name after \begin at byte 6)"},
    {R"(\begin{matrix} a)", R"(missing \end{matrix} at byte 0)"},
    {R"(\begin{matrix} a \end{pmatrix})", R"(\begin{matrix} ended by \end{pmatrix} at byte 17)"},
    {R"(a \end{matrix})", R"(\end without a matching \begin at byte 2)"},
    {R"(\begin{array} a \end{array})", "missing column specification for array at byte 14"},
    {R"(\begin{array}{cx} a \end{array})", "unknown column type x in array at byte 15"},
    {R"(\begin{array}{} a \end{array})", "empty column specification for array at byte 13"},
    // Groups and arguments.
    {"{a", "missing } to close this group at byte 0"},
    {"a}", "unexpected } at byte 1"},
    {R"(\frac{a})", R"(missing argument for \frac at byte 8)"},
    {R"(\frac{a}})", R"(missing argument for \frac at byte 8)"},
    {"x^", "missing argument for ^ at byte 2"},
    {"x_&", "missing argument for _ at byte 2"},
    {R"(\sqrt[3)", "missing ] to close this optional argument at byte 5"},
    {R"(\text{a)", R"(missing } to close the argument of \text at byte 5)"},
    {R"(\text a)", R"(missing argument for \text at byte 6)"},
    {R"(x^\displaystyle)", R"(misplaced \displaystyle at byte 2)"},
    // Scripts and limits.
    {"x^1^2", "double superscript at byte 3"},
    {"x_1_2", "double subscript at byte 3"},
    {"x^2'", "double superscript at byte 3"},
    {R"(x\limits_0)", R"(\limits must follow a large operator at byte 1)"},
    {R"(\sum_0\nolimits)", R"(\nolimits must follow a large operator at byte 6)"},
    // Delimiters.
    {R"(\left( x)", R"(\left without a matching \right at byte 0)"},
    {R"({\left( x})", R"(\left without a matching \right at byte 1)"},
    {R"(x \right))", R"(\right without a matching \left at byte 2)"},
    {R"(\middle|)", R"(\middle outside \left ... \right at byte 0)"},
    {R"(\left x \right))", R"(x is not a delimiter (after \left) at byte 6)"},
    {R"(\left)", R"(missing delimiter after \left at byte 5)"},
    {R"(\big\alpha)", R"(\alpha is not a delimiter (after \big) at byte 4)"},
    // Alignment marks and rows.
    {"a & b", "misplaced & at byte 2"},
    {R"({a \\ b})", R"(misplaced \\ at byte 3)"},
    {R"(\hline a)", R"(misplaced \hline at byte 0)"},
    {R"(\begin{matrix} a & \hline b \end{matrix})", R"(misplaced \hline at byte 19)"},
    {R"(a \\[wide] b)", R"(invalid row spacing after \\ at byte 4)"},
    // Text mode.
    {R"(\text{x^2})", "misplaced ^ in text at byte 7"},
    {R"(\text{a & b})", "misplaced & in text at byte 8"},
    {R"(\text{$x})", "missing $ to close the math in text at byte 6"},
    {"a $ b", "unexpected $ in math at byte 2"},
    // Spacing, negation.
    {R"(\hspace{wide})", R"(invalid dimension for \hspace at byte 7)"},
    {R"(\hspace{1em)", R"(invalid dimension for \hspace at byte 7)"},
    {R"(\kern x)", R"(invalid dimension for \kern at byte 6)"},
    {R"(\not)", R"(missing symbol after \not at byte 4)"},
    {R"(\not{=})", R"(missing symbol after \not at byte 4)"},
    {R"(\not\frac12)", R"(\not must be followed by a symbol at byte 4)"},
    // Characters the reader refuses.
    {"#1", "macro parameter # is not supported at byte 0"},
    {"a\\", "a command name is missing after \\ at byte 1"},
    {"a\xff", "invalid UTF-8 at byte 1"},
    {"a\xc3", "invalid UTF-8 at byte 1"},
    {"\xed\xa0\x80", "invalid UTF-8 at byte 0"},
    {"\xe0\x80\xaf", "invalid UTF-8 at byte 0"},
    {"a\x01", "character U+0001 is not allowed at byte 1"},
    {"a % note \x15", "character U+0015 is not allowed at byte 9"},
    {"a % \xff\n b", "invalid UTF-8 at byte 4"},
    {"\\\x7f", "character U+007F is not allowed at byte 1"},
    {"\xef\xbf\xbf", "character U+FFFF is not allowed at byte 0"},
};

TEST(TexToMathmlErrors, NameTheFaultAndItsByte) {
  for (const ErrorCase &c : kErrorCases) {
    // The loop checks many inputs from the same source lines, so the trace is what tells which
    // formula failed.
    SCOPED_TRACE(c.tex);
    auto mathml = tex_to_mathml(c.tex);
    // Reading error() from a result that holds a value is undefined, so an unexpected success ends
    // the test here and prints the MathML. Later cases are then not run, while a wrong text below
    // lets the loop go on.
    ASSERT_FALSE(mathml.has_value()) << *mathml;
    EXPECT_EQ(mathml.error().text(), c.error);
    // The same text must come from parse alone, which shows that the refusal happens before
    // writing. This relies on tex_to_mathml parsing with the default options, as the call here
    // does.
    EXPECT_EQ(parse(c.tex).error().text(), c.error);
  }
}

} // namespace
} // namespace texmath
