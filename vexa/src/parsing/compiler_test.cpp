/*
 * Parses short templates, compiles them and compares the disassembled chunk with an expected
 * listing, one numbered instruction per line. The Compiler tests look at the raw result and at the
 * names and blocks recorded with it. Most FinishChunk tests run `finish_chunk` on that result
 * first, so a change in the raw instructions can make both groups fail.
 */
#include "vexa/src/parsing/compiler.h"

#include "vexa/src/parsing/finish_chunk.h"
#include "vexa/src/parsing/parser.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// A parse error is reported but does not end the test. The result then comes from a compiler that
// saw no nodes, so the comparison in the caller will usually fail as well.
CompileResult compile(std::string_view source) {
  auto parsed = parse_template("t", source, Delimiters{});
  EXPECT_TRUE(parsed) << source;
  Compiler compiler("t");
  if (parsed)
    for (const parsing::Node &node : parsed->nodes)
      compiler.compile_statement(node);
  // `take()` can only be called on an rvalue, hence the move.
  return std::move(compiler).take();
}

std::string listing(std::string_view source) {
  return disassemble(compile(source).chunk);
}

// `finish_chunk` rewrites the chunk in place, so the chunk is taken out of the result first.
std::string finished_listing(std::string_view source) {
  Chunk chunk = compile(source).chunk;
  finish_chunk(chunk);
  return disassemble(chunk);
}

// The views point at string literals, which live as long as the program.
struct ListingCase {
  std::string_view source;
  std::string_view listing;
};

TEST(Compiler, ListingsBeforeFinish) {
  // The number after a jump is its target. In the first case Iterate goes to 7, the LoopWasEmpty,
  // and PopJumpIfFalse goes to 11, one past the last instruction. Two cases differ on purpose in
  // their order: `f(b=1, a=2)` loads a first, while the component `card` keeps its arguments as
  // written, b before a.
  const ListingCase cases[] = {
      {"{% for x in xs %}{{ x }}{% else %}none{% endfor %}",
       "0 LoadName xs\n1 StartIterate 0\n2 StoreLoopVariable x\n3 Iterate 7\n4 LoadName x\n"
       "5 WriteTop\n6 Jump 3\n7 LoopWasEmpty\n8 PopLoop\n9 PopJumpIfFalse 11\n10 WriteText none\n"},
      {"{% for x in xs %}{{ x }}{% endfor %}",
       "0 LoadName xs\n1 StartIterate 0\n2 StoreLoopVariable x\n3 Iterate 7\n4 LoadName x\n"
       "5 WriteTop\n6 Jump 3\n7 PopLoop\n"},
      {"{% for k, v in m %}{% endfor %}",
       "0 LoadName m\n1 StartIterate 1\n2 StoreLoopVariable v\n3 StoreLoopVariable k\n"
       "4 Iterate 6\n5 Jump 4\n6 PopLoop\n"},
      {"{% if a %}A{% elif b %}B{% else %}C{% endif %}",
       "0 LoadName a\n1 PopJumpIfFalse 4\n2 WriteText A\n3 Jump 9\n4 LoadName b\n"
       "5 PopJumpIfFalse 8\n6 WriteText B\n7 Jump 9\n8 WriteText C\n"},
      {"{% if a %}A{% endif %}", "0 LoadName a\n1 PopJumpIfFalse 3\n2 WriteText A\n"},
      {"{{ a and b or c }}", "0 LoadName a\n1 JumpIfFalseOrPop 3\n2 LoadName b\n"
                             "3 JumpIfTrueOrPop 5\n4 LoadName c\n5 WriteTop\n"},
      {"{{ f(b=1, a=2) }}", "0 LoadConst \"a\"\n1 LoadConst 2\n2 LoadConst \"b\"\n3 LoadConst 1\n"
                            "4 BuildMap 2\n5 CallFunction f\n6 WriteTop\n"},
      {"{{ [x * 2 for x in xs if x > 1] }}",
       "0 BuildList 0\n1 LoadName xs\n2 StartIterateComprehension 0\n3 StoreLoopVariable x\n"
       "4 Iterate 14\n5 LoadName x\n6 LoadConst 1\n7 Gt\n8 PopJumpIfFalse 13\n9 LoadName x\n"
       "10 LoadConst 2\n11 Mul\n12 AppendToList\n13 Jump 4\n14 PopLoop\n15 WriteTop\n"},
      {"{{ [v for k, v in m] }}",
       "0 BuildList 0\n1 LoadName m\n2 StartIterateComprehension 1\n3 StoreLoopVariable v\n"
       "4 StoreLoopVariable k\n5 Iterate 9\n6 LoadName v\n7 AppendToList\n8 Jump 5\n9 PopLoop\n"
       "10 WriteTop\n"},
      {"{{ a if b else c }}", "0 LoadName b\n1 PopJumpIfFalse 4\n2 LoadName a\n3 Jump 5\n"
                              "4 LoadName c\n5 WriteTop\n"},
      {"{% for x in xs %}{% if x %}{% continue %}{% endif %}{% break %}{% endfor %}",
       "0 LoadName xs\n1 StartIterate 0\n2 StoreLoopVariable x\n3 Iterate 9\n4 LoadName x\n"
       "5 PopJumpIfFalse 7\n6 Jump 3\n7 Break\n8 Jump 3\n9 PopLoop\n"},
      {"{% <card b=\"1\" a={2}> %}x{% </card> %}",
       "0 Capture\n1 WriteText x\n2 EndCapture\n3 LoadConst \"b\"\n4 LoadConst \"1\"\n"
       "5 LoadConst \"a\"\n6 LoadConst 2\n7 BuildMap 2\n8 CallComponentWithBody card\n"
       "9 WriteTop\n"},
      {"{{ <c {...m} n=\"1\" /> }}", "0 LoadName m\n1 LoadConst \"n\"\n2 LoadConst \"1\"\n"
                                     "3 BuildMapSpread [1, 0]\n4 CallComponent c\n5 WriteTop\n"},
      {"{% set x | upper %}a{% endset %}",
       "0 Capture\n1 WriteText a\n2 EndCapture\n3 BuildMap 0\n4 ApplyFilter upper\n5 Set x\n"},
      {"{% set_global x %}a{% endset %}",
       "0 Capture\n1 WriteText a\n2 EndCapture\n3 SetGlobal x\n"},
      {"{% filter f(n=1) | g %}a{% endfilter %}",
       "0 Capture\n1 WriteText a\n2 EndCapture\n3 LoadConst \"n\"\n4 LoadConst 1\n5 BuildMap 1\n"
       "6 ApplyFilter f\n7 BuildMap 0\n8 ApplyFilter g\n9 WriteTop\n"},
      {"{{ x[1:] }}{{ y[::z] }}",
       "0 LoadName x\n1 LoadConst 1\n2 LoadConst none\n3 LoadConst 1\n4 Slice\n5 WriteTop\n"
       "6 LoadName y\n7 LoadConst none\n8 LoadConst none\n9 LoadName z\n10 Slice\n11 WriteTop\n"},
      {"{{ [1, x, ...y] }}{{ {\"k\": x} }}{{ -x }}{{ not x }}",
       "0 LoadConst 1\n1 LoadName x\n2 LoadName y\n3 BuildListSpread [0, 0, 1]\n4 WriteTop\n"
       "5 LoadConst \"k\"\n6 LoadName x\n7 BuildMap 1\n8 WriteTop\n9 LoadName x\n10 Negate\n"
       "11 WriteTop\n12 LoadName x\n13 Not\n14 WriteTop\n"},
      {"{{ x is odd }}{{ a?[0] }}{% include \"p\" %}",
       "0 LoadName x\n1 BuildMap 0\n2 RunTest odd\n3 WriteTop\n4 LoadName a\n5 LoadConst 0\n"
       "6 GetItemOpt\n7 WriteTop\n8 Include p\n"},
      {"{% block title %}Hi{% endblock %}", "0 RenderBlock title\n"},
  };
  // The source is printed with a failure to identify the case, and the remaining cases still run.
  for (const ListingCase &c : cases)
    EXPECT_EQ(listing(c.source), c.listing) << c.source;
}

// A name and the plain attributes after it become one path, and a path that is written at once
// becomes WritePath. An optional access ends the path, and what follows it stays separate:
// `a.b?.c.d` keeps GetAttrOpt c and GetAttr d.
TEST(FinishChunk, FusionsTable) {
  // Fusing shortens the chunk, so jump targets have to move. In the loop over `x.name` three
  // instructions become one, and the exit of Iterate goes from 8 to 6.
  const ListingCase cases[] = {
      {"", ""},
      {"{{ x }}", "0 WritePath [x]\n"},
      {"{{ a.b.c }}", "0 WritePath [a, b, c]\n"},
      {"{{ a?.b }}", "0 LoadName a\n1 GetAttrOpt b\n2 WriteTop\n"},
      {"{{ a.b ~ c }}", "0 LoadPath [a, b]\n1 LoadName c\n2 StrConcat\n3 WriteTop\n"},
      {"{{ a.b?.c.d }}", "0 LoadPath [a, b]\n1 GetAttrOpt c\n2 GetAttr d\n3 WriteTop\n"},
      // The WriteTop is a jump target, so `b` stays unfused.
      {"{{ a or b }}", "0 LoadName a\n1 JumpIfTrueOrPop 3\n2 LoadName b\n3 WriteTop\n"},
      {"{{ __vexa_context }}", "0 LoadName __vexa_context\n1 WriteTop\n"},
      {"{{ <c /> }}", "0 BuildMap 0\n1 WriteComponent c\n"},
      {"{% <c> %}x{% </c> %}",
       "0 Capture\n1 WriteText x\n2 EndCapture\n3 BuildMap 0\n4 WriteComponentWithBody c\n"},
      // A jump to the end still lands on the new end.
      {"{% if a %}{{ x.y }}{% endif %}", "0 LoadName a\n1 PopJumpIfFalse 3\n2 WritePath [x, y]\n"},
      {"{% for x in xs %}{{ x.name }}{% endfor %}",
       "0 LoadName xs\n1 StartIterate 0\n2 StoreLoopVariable x\n3 Iterate 6\n"
       "4 WritePath [x, name]\n5 Jump 3\n6 PopLoop\n"},
      // A ternary whose branches end at the WriteTop keeps both apart.
      {"{{ a.b if c else d.e }}", "0 LoadName c\n1 PopJumpIfFalse 4\n2 LoadPath [a, b]\n"
                                  "3 Jump 5\n4 LoadPath [d, e]\n5 WriteTop\n"},
  };
  for (const ListingCase &c : cases)
    EXPECT_EQ(finished_listing(c.source), c.listing) << c.source;
}

TEST(FinishChunk, PathsKeepOneSpanPerElement) {
  Chunk chunk = compile("{{ user.name.first }}").chunk;
  finish_chunk(chunk);
  // Asserted rather than expected, because the lines below index into the chunk. LoadName, two
  // GetAttr and WriteTop have become one instruction.
  ASSERT_EQ(chunk.instructions.size(), 1u);
  const SpanList &spans = chunk.instructions[0].spans;
  ASSERT_EQ(spans.size(), 3u);
  // Columns count from 0: `{{ ` fills 0 to 2, so user starts at 3, name at 8 after the dot at 7,
  // and first at 13.
  EXPECT_EQ(spans[0].start_col, 3u);  // user
  EXPECT_EQ(spans[1].start_col, 8u);  // name
  EXPECT_EQ(spans[2].start_col, 13u); // first
  // For a fused instruction the lookup returns the span of its first element.
  EXPECT_EQ(find_instruction_spans(chunk.instructions, 0, 0), spans[0]);
}

TEST(FinishChunk, FindInstructionSpans) {
  const Chunk chunk = compile("{{ a + bb }}").chunk; // LoadName a, LoadName bb, Add, WriteTop
  // The joined span runs from the start of a, at 3, to the end of bb. As bb fills columns 7 and 8,
  // an end of 9 shows that the end column is exclusive.
  const auto joined = find_instruction_spans(chunk.instructions, 0, 1);
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->start_col, 3u);
  EXPECT_EQ(joined->end_col, 9u);
  EXPECT_FALSE(find_instruction_spans(chunk.instructions, 3, 3)); // WriteTop has no span
  // One end of the range without a span is enough to get nothing, even though instruction 0 has
  // one.
  EXPECT_FALSE(find_instruction_spans(chunk.instructions, 0, 3));
  // The chunk has four instructions, so position 9 is out of range and has to give an empty
  // result.
  EXPECT_FALSE(find_instruction_spans(chunk.instructions, 9, 9));
}

TEST(Compiler, ReadVariables) {
  struct ReadCase {
    std::string_view source;
    std::set<std::string> read;
  };
  // The cases turn on order and scope. A loop variable is unknown in the else body, a plain set
  // inside a loop is forgotten after it, and a global set is not. In the comprehension only ys and
  // z are read, since y is its own variable. Reads inside a block count for the whole template.
  const ReadCase cases[] = {
      {"{{ x }}", {"x"}},
      {"{% set x = 1 %}{{ x }}", {}},
      {"{% set x = x %}", {"x"}},
      {"{% for i in items %}{{ i }}{{ loop.index }}{% endfor %}", {"items"}},
      {"{% for i in xs %}{% else %}{{ i }}{% endfor %}", {"i", "xs"}},
      {"{% for i in xs %}{% set s = 1 %}{% endfor %}{{ s }}", {"s", "xs"}},
      {"{% for i in xs %}{% set_global g = 1 %}{% endfor %}{{ g }}", {"xs"}},
      {"{{ [y for y in ys if y > z] }}", {"ys", "z"}},
      {"{% block b %}{{ inner }}{% endblock %}", {"inner"}},
      {"{% set c %}{{ c }}{% endset %}", {"c"}},
  };
  // Compares whole sets, so a name too many fails just like a missing one.
  for (const ReadCase &c : cases)
    EXPECT_EQ(compile(c.source).read_variables, c.read) << c.source;
}

TEST(Compiler, BlocksAndUses) {
  // The filter f appears once inside a block and once outside, and a block is nested in another,
  // so that one template shows what is kept per chunk and what is shared.
  CompileResult result = compile("{% block outer %}{% block inner %}x{% endblock %}"
                                 "{{ a | f }}{% endblock %}{{ b | f | g }}{{ h(n=1) }}"
                                 "{{ <c /> }}{% include \"p\" %}{{ x is t }}");
  // The first 19 characters are exactly `0 RenderBlock outer`; the rest of the main chunk is not
  // checked here.
  EXPECT_EQ(disassemble(result.chunk).substr(0, 19), "0 RenderBlock outer");
  ASSERT_EQ(result.blocks.size(), 2u);
  // The inner block appears in the outer chunk only as a RenderBlock, and positions start again at
  // 0 in each chunk.
  EXPECT_EQ(disassemble(result.blocks.at("outer")),
            "0 RenderBlock inner\n1 LoadName a\n2 BuildMap 0\n3 ApplyFilter f\n4 WriteTop\n");
  EXPECT_EQ(disassemble(result.blocks.at("inner")), "0 WriteText x\n");
  // Only outer is listed, because inner lies within another block.
  ASSERT_EQ(result.top_level_blocks.size(), 1u);
  // The recorded span covers the name, not the tag: `{% block ` takes columns 0 to 8.
  EXPECT_EQ(result.top_level_blocks.at("outer").start_col, 9u);
  // Uses from all chunks go into one table, so the f inside the block and the f outside it add up
  // to two.
  EXPECT_EQ(result.filter_uses.at("f").size(), 2u);
  EXPECT_EQ(result.filter_uses.at("g").size(), 1u);
  // `count` on a map is 0 or 1, so these lines show that the name was recorded, not how often.
  EXPECT_EQ(result.function_uses.count("h"), 1u);
  EXPECT_EQ(result.component_uses.count("c"), 1u);
  EXPECT_EQ(result.include_uses.count("p"), 1u);
  EXPECT_EQ(result.test_uses.count("t"), 1u);
}

} // namespace
} // namespace vexa
