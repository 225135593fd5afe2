/*
 * Checks the exact text of syntax error reports and the nesting limits of the template compiler.
 * Sources go through `compile_template`; `report_of` flattens the outcome to one string, which is
 * compared with what `report` builds from a message, a position and a caret count. Limits are
 * tested from both sides: an input one level too deep, with its position, and one just below that
 * compiles. Inputs nested 100000 deep then check that a limit is met first.
 */
#include "vexa/src/template/template.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// Gives the fixed text "compiled" on success, so a test can expect success by string comparison
// and `error()` is read only when there is an error.
std::string report_of(std::string_view source) {
  auto compiled = compile_template("t", source, std::nullopt, Delimiters{});
  if (compiled)
    return "compiled";
  return compiled.error().display();
}

// A count of zero or less gives an empty string.
std::string repeat(std::string_view text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += text;
  return out;
}

// The five lines of a report for one line of source.
std::string report(std::string_view message, int line, int column, std::string_view line_text,
                   int carets) {
  const std::string number = std::to_string(line);
  const std::string pad(number.size(), ' ');
  return "error: " + std::string(message) + "\n" + pad + "--> t:" + number + ":" +
         std::to_string(column + 1) + "\n" + pad + " |\n" + number + " | " +
         std::string(line_text) + "\n" + pad + " | " + std::string(column, ' ') +
         std::string(carets, '^');
}

TEST(SyntaxErrorReport, NamedErrorsTable) {
  // The braces and the space take columns 0 to 2, so parenthesis number 40 is at column 42, where
  // the report points.
  const std::string parens = "{{ " + repeat("(", 40) + "x" + repeat(")", 40) + " }}";
  // One tag is 10 characters long, so 40 of them end at column 400 and the carets mark the last
  // `%}`, at columns 398 and 399.
  const std::string ifs = repeat("{% if a %}", 40);
  // The added operands stand at columns 5, 7 and so on, so 3 + 2 * 256 = 515 is the operand after
  // plus sign 256, although the source has 257.
  const std::string sum = "{{ a" + repeat("+a", 257) + " }}";
  struct Case {
    const char *name;
    std::string source;
    std::string expected;
  };
  const Case cases[] = {
      {"unknown tag", "{% foo %}", report("Unknown tag", 1, 3, "{% foo %}", 3)},
      {"second else", "{% if a %}1{% else %}2{% else %}3{% endif %}",
       report("Unknown tag", 1, 25, "{% if a %}1{% else %}2{% else %}3{% endif %}", 4)},
      {"extends not first", "{{ x }}{% extends \"base\" %}",
       report("`extends` needs to be the first tag of the template", 1, 18,
              "{{ x }}{% extends \"base\" %}", 6)},
      {"output at the top level of a child", "{% extends \"base\" %}{{ x }}",
       report("This content would be ignored: only `extends`, `block` and `component` are allowed "
              "at the top level of a child template.",
              1, 20, "{% extends \"base\" %}{{ x }}", 7)},
      {"text at the top level of a child", "{% extends \"base\" %}\n  hi",
       report("This content would be ignored: only `extends`, `block` and `component` are allowed "
              "at the top level of a child template.",
              1, 20, "{% extends \"base\" %}", 1)},
      {"tag at the top level of a child", "{% extends \"b\" %}\n{% if x %}{% endif %}",
       report("This content would be ignored: only `extends`, `block` and `component` are allowed "
              "at the top level of a child template.",
              2, 0, "{% if x %}{% endif %}", 21)},
      {"duplicate block", "{% block a %}{% endblock %}\n{% block a %}{% endblock %}",
       report("Template already contains a block named `a`", 2, 9, "{% block a %}{% endblock %}",
              1)},
      {"unterminated comment", "ok\n{# open",
       report("Closing comment tag `#}` not found", 2, 0, "{# open", 2)},
      {"integer too large", "{{ 99999999999999999999 }}",
       report("Invalid Integer", 1, 3, "{{ 99999999999999999999 }}", 20)},
      {"expression nested too deep", parens,
       report("The expression is too complex", 1, 42, parens, 1)},
      {"expression with too many steps", sum,
       report("The expression is too complex", 1, 3 + 2 * 256, sum, 1)},
      {"template nested too deep", ifs, report("The template nesting is too deep", 1, 398, ifs, 2)},
      {"three array dimensions", "{{ [[[1]]] }}",
       report("Arrays can have a maximum of 2 dimensions.", 1, 5, "{{ [[[1]]] }}", 1)},
      {"five nested brackets", "{{ a[b[c[d[e[0]]]]] }}",
       report("Identifiers can only have up to 4 nested brackets.", 1, 12, "{{ a[b[c[d[e[0]]]]] }}",
              1)},
      {"unexpected end", "{% if a %}\nx", report("Unexpected end of input", 2, 1, "x", 1)},
  };
  // `EXPECT_EQ` lets the remaining cases run after a mismatch, and the name tells which one
  // failed.
  for (const Case &c : cases)
    EXPECT_EQ(report_of(c.source), c.expected) << c.name;
}

// Holds the accepted side of the limits in the table above, so a changed limit needs both tests
// updated.
TEST(SyntaxErrorReport, LimitsAcceptOneLevelLess) {
  EXPECT_EQ(report_of("{{ " + repeat("(", 39) + "x" + repeat(")", 39) + " }}"), "compiled");
  EXPECT_EQ(report_of("{{ a" + repeat("+a", 256) + " }}"), "compiled");
  EXPECT_EQ(report_of(repeat("{% if a %}", 39) + repeat("{% endif %}", 39)), "compiled");
  EXPECT_EQ(report_of("{{ [[1]] }}{{ a[b[c[d[0]]]] }}"), "compiled");
}

// Very deep inputs of every nesting kind end in a limit error, never in a
// stack overflow.
TEST(SyntaxErrorReport, DeepInputsEndInLimitErrors) {
  const int n = 100000;
  struct Case {
    std::string source;
    std::string message;
  };
  // Several inputs are never closed: the limit has to be hit on the way in, before the missing end
  // is noticed. Chains of attributes, filters and powers count towards the expression limit as
  // well.
  const Case cases[] = {
      {"{{ " + repeat("(", n), "The expression is too complex"},
      {"{{ " + repeat("{\"k\": ", n), "The expression is too complex"},
      {"{{ " + repeat("[", n), "Arrays can have a maximum of 2 dimensions."},
      {"{{ " + repeat("a[", n), "Identifiers can only have up to 4 nested brackets."},
      {"{{ " + repeat("f(a=", n), "The expression is too complex"},
      {"{{ " + repeat("a if a else ", n) + "a }}", "The expression is too complex"},
      {"{{ " + repeat("2 ** ", n) + "2 }}", "The expression is too complex"},
      {"{{ " + repeat("-(", n), "The expression is too complex"},
      {"{{ x" + repeat(".a", n) + " }}", "The expression is too complex"},
      {"{{ x" + repeat(" | f", n) + " }}", "The expression is too complex"},
      {repeat("{% if a %}", n), "The template nesting is too deep"},
      {repeat("{% for x in y %}", n), "The template nesting is too deep"},
      {repeat("{% set x %}", n), "The template nesting is too deep"},
      {repeat("{% <c> %}", n), "The template nesting is too deep"},
      {repeat("{% filter f %}", n), "The template nesting is too deep"},
  };
  for (const Case &c : cases) {
    auto compiled = compile_template("t", c.source, std::nullopt, Delimiters{});
    // Leaves the test if a source compiles, since reading `error()` of a success is undefined
    // behaviour.
    ASSERT_FALSE(compiled) << c.message;
    // Compares the bare message, without position or source rows, and cuts the label to 40 bytes
    // because a source can be over a million bytes long.
    EXPECT_EQ(compiled.error().report()->message, c.message) << c.source.substr(0, 40);
  }
}

// `{% filter upper %}` is 18 characters long, so `break` starts at column 21, printed as 22, and
// the word `filter` at column 3, printed as 4.
TEST(SyntaxErrorReport, NotesPointAtTheOpeningTag) {
  EXPECT_EQ(
      report_of("{% for x in xs %}\n{% filter upper %}{% break %}{% endfilter %}{% endfor %}"),
      "error: `break` cannot be used inside a filter section\n"
      " --> t:2:22\n"
      "  |\n"
      "2 | {% filter upper %}{% break %}{% endfilter %}{% endfor %}\n"
      "  |                      ^^^^^\n"
      "\n"
      "note: the filter section starts here t:2:4\n"
      "  |\n"
      "2 | {% filter upper %}{% break %}{% endfilter %}{% endfor %}\n"
      "  |    ^^^^^^");
}

} // namespace
} // namespace vexa
