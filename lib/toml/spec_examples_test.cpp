// The examples of the TOML 1.1 specification, valid and invalid, read whole.
#include <gtest/gtest.h>

#include "lib/ascii/ascii.h"
#include "lib/toml/testing/dump.h"

namespace toml {
namespace {

using testing::parse_and_dump;

// One document and the whole tree it must give. The trees are tied to the dump format, so a change
// to that format means rewriting them here.
struct Example {
  // Becomes the test's name through example_name, so it must stay unique in the table even after
  // spaces and punctuation have turned into underscores.
  const char *name;
  const char *text;
  // Keys stand in key order, not in the order of the text: in the first example another comes
  // before key although it is written second. A tree set down in document order would fail.
  const char *tree;
};

// Long trees are split into adjacent raw literals, which the compiler joins without a separator,
// so commas must be written inside them. Order goes by the bytes of the unquoted key: bare-key
// comes before bare_key because - is 0x2D and _ is 0x5F, and the key starting with byte CA follows
// the ASCII ones. Some readings may surprise: 3.14159 as a key is two parts, giving
// {3={14159="pi"}}, and \xE9 in a string names U+00E9, so the tree holds é in its two UTF-8 bytes.
const Example valid_examples[] = {
    {"comments",
     "# This is a full-line comment\n"
     "key = \"value\"  # This is a comment at the end of a line\n"
     "another = \"# This is not a comment\"\n",
     R"({another="# This is not a comment",key="value"})"},
    {"bare keys", "key = \"value\"\nbare_key = \"value\"\nbare-key = \"value\"\n1234 = \"value\"\n",
     R"({1234="value",bare-key="value",bare_key="value",key="value"})"},
    {"quoted keys",
     "\"127.0.0.1\" = \"value\"\n\"character encoding\" = \"value\"\n"
     "\"\xCA\x8E\xC7\x9D\xCA\x9E\" = \"value\"\n'key2' = \"value\"\n'quoted \"value\"' = "
     "\"value\"\n",
     R"({"127.0.0.1"="value","character encoding"="value",key2="value",)"
     R"("quoted \"value\""="value","ʎǝʞ"="value"})"},
    {"blank quoted keys", "\"\" = \"blank\"\n", R"({""="blank"})"},
    {"blank literal key", "'' = 'blank'\n", R"({""="blank"})"},
    {"dotted keys",
     "name = \"Orange\"\nphysical.color = \"orange\"\nphysical.shape = \"round\"\n"
     "site.\"google.com\" = true\n",
     R"({name="Orange",physical={color="orange",shape="round"},site={"google.com"=true}})"},
    {"white space around dots",
     "fruit.name = \"banana\"\nfruit. color = \"yellow\"\nfruit . flavor = \"banana\"\n",
     R"({fruit={color="yellow",flavor="banana",name="banana"}})"},
    {"dotted keys extend their table", "fruit.apple.smooth = true\nfruit.orange = 2\n",
     R"({fruit={apple={smooth=true},orange=2}})"},
    {"out-of-order dotted keys",
     "apple.type = \"fruit\"\norange.type = \"fruit\"\napple.skin = \"thin\"\n"
     "orange.skin = \"thick\"\napple.color = \"red\"\norange.color = \"orange\"\n",
     R"({apple={color="red",skin="thin",type="fruit"},orange={color="orange",skin="thick",type="fruit"}})"},
    {"float-like key", "3.14159 = \"pi\"\n", R"({3={14159="pi"}})"},
    {"basic string",
     "str = \"I'm a string. \\\"You can quote me\\\". Name\\tJos\\u00E9\\nLocation\\tSF.\"\n",
     R"({str="I'm a string. \"You can quote me\". Name\u{9}José\u{a}Location\u{9}SF."})"},
    {"multi-line basic string", "str1 = \"\"\"\nRoses are red\nViolets are blue\"\"\"\n",
     R"({str1="Roses are red\u{a}Violets are blue"})"},
    {"line-ending backslash",
     "str1 = \"The quick brown fox jumps over the lazy dog.\"\n"
     "str2 = \"\"\"\nThe quick brown \\\n\n\n  fox jumps over \\\n    the lazy dog.\"\"\"\n"
     "str3 = \"\"\"\\\n       The quick brown \\\n       fox jumps over \\\n"
     "       the lazy dog.\\\n       \"\"\"\n",
     R"({str1="The quick brown fox jumps over the lazy dog.",)"
     R"(str2="The quick brown fox jumps over the lazy dog.",)"
     R"(str3="The quick brown fox jumps over the lazy dog."})"},
    {"quotes in multi-line basic strings",
     "str4 = \"\"\"Here are two quotation marks: \"\". Simple enough.\"\"\"\n"
     "str5 = \"\"\"Here are three quotation marks: \"\"\\\".\"\"\"\n"
     "str6 = \"\"\"Here are fifteen quotation marks: "
     "\"\"\\\"\"\"\\\"\"\"\\\"\"\"\\\"\"\"\\\".\"\"\"\n"
     "str7 = \"\"\"\"This,\" she said, \"is just a pointless statement.\"\"\"\"\n",
     R"({str4="Here are two quotation marks: \"\". Simple enough.",)"
     R"(str5="Here are three quotation marks: \"\"\".",)"
     R"(str6="Here are fifteen quotation marks: \"\"\"\"\"\"\"\"\"\"\"\"\"\"\".",)"
     R"(str7="\"This,\" she said, \"is just a pointless statement.\""})"},
    {"literal strings",
     "winpath  = 'C:\\Users\\nodejs\\templates'\nwinpath2 = '\\\\ServerX\\admin$\\system32\\'\n"
     "quoted   = 'Tom \"Dubs\" Preston-Werner'\nregex    = '<\\i\\c*\\s*>'\n",
     R"({quoted="Tom \"Dubs\" Preston-Werner",regex="<\\i\\c*\\s*>",)"
     R"(winpath="C:\\Users\\nodejs\\templates",winpath2="\\\\ServerX\\admin$\\system32\\"})"},
    {"multi-line literal strings",
     "regex2 = '''I [dw]on't need \\d{2} apples'''\nlines  = '''\nThe first newline is\n"
     "trimmed in raw strings.\n   All other whitespace\n   is preserved.\n'''\n",
     R"({lines="The first newline is\u{a}trimmed in raw strings.\u{a}   All other whitespace)"
     R"(\u{a}   is preserved.\u{a}",regex2="I [dw]on't need \\d{2} apples"})"},
    {"quotes in multi-line literal strings",
     "quot15 = '''Here are fifteen quotation marks: \"\"\"\"\"\"\"\"\"\"\"\"\"\"\"'''\n"
     "apos15 = \"Here are fifteen apostrophes: '''''''''''''''\"\n"
     "str = ''''That,' she said, 'is still pointless.''''\n",
     R"({apos15="Here are fifteen apostrophes: '''''''''''''''",)"
     R"(quot15="Here are fifteen quotation marks: \"\"\"\"\"\"\"\"\"\"\"\"\"\"\"",)"
     R"(str="'That,' she said, 'is still pointless.'"})"},
    {"integers",
     "int1 = +99\nint2 = 42\nint3 = 0\nint4 = -17\nint5 = 1_000\nint6 = 5_349_221\n"
     "int7 = 53_49_221\nint8 = 1_2_3_4_5\nhex1 = 0xDEADBEEF\nhex2 = 0xdeadbeef\n"
     "hex3 = 0xdead_beef\noct1 = 0o01234567\noct2 = 0o755\nbin1 = 0b11010110\n",
     "{bin1=214,hex1=3735928559,hex2=3735928559,hex3=3735928559,int1=99,int2=42,int3=0,"
     "int4=-17,int5=1000,int6=5349221,int7=5349221,int8=12345,oct1=342391,oct2=493}"},
    {"floats",
     "flt1 = +1.0\nflt2 = 3.1415\nflt3 = -0.01\nflt4 = 5e+22\nflt5 = 1e06\nflt6 = -2E-2\n"
     "flt7 = 6.626e-34\nflt8 = 224_617.445_991_228\n",
     "{flt1=f:1,flt2=f:3.1415,flt3=f:-0.01,flt4=f:5e+22,flt5=f:1e+06,flt6=f:-0.02,"
     "flt7=f:6.626e-34,flt8=f:224617.445991228}"},
    {"special floats", "sf1 = inf\nsf2 = +inf\nsf3 = -inf\nsf4 = nan\nsf5 = +nan\nsf6 = -nan\n",
     "{sf1=f:inf,sf2=f:inf,sf3=f:-inf,sf4=f:nan,sf5=f:nan,sf6=f:-nan}"},
    {"booleans", "bool1 = true\nbool2 = false\n", "{bool1=true,bool2=false}"},
    {"offset date-times",
     "odt1 = 1979-05-27T07:32:00Z\nodt2 = 1979-05-27T00:32:00-07:00\n"
     "odt3 = 1979-05-27T00:32:00.5-07:00\nodt4 = 1979-05-27 07:32:00Z\n"
     "odt5 = 1979-05-27 07:32Z\nodt6 = 1979-05-27 07:32-07:00\n",
     "{odt1=1979-05-27T07:32:00Z,odt2=1979-05-27T00:32:00-07:00,"
     "odt3=1979-05-27T00:32:00.5-07:00,odt4=1979-05-27T07:32:00Z,odt5=1979-05-27T07:32Z,"
     "odt6=1979-05-27T07:32-07:00}"},
    {"local date-times",
     "ldt1 = 1979-05-27T07:32:00\nldt2 = 1979-05-27T07:32:00.999999\nldt3 = 1979-05-27T07:32\n",
     "{ldt1=1979-05-27T07:32:00,ldt2=1979-05-27T07:32:00.999999,ldt3=1979-05-27T07:32}"},
    {"local dates and times",
     "ld1 = 1979-05-27\nlt1 = 07:32:00\nlt2 = 00:32:00.999999\nlt3 = 07:32\n",
     "{ld1=1979-05-27,lt1=07:32:00,lt2=00:32:00.999999,lt3=07:32}"},
    {"arrays",
     "integers = [ 1, 2, 3 ]\ncolors = [ \"red\", \"yellow\", \"green\" ]\n"
     "nested_arrays_of_ints = [ [ 1, 2 ], [3, 4, 5] ]\n"
     "nested_mixed_array = [ [ 1, 2 ], [\"a\", \"b\", \"c\"] ]\n"
     "string_array = [ \"all\", 'strings', \"\"\"are the same\"\"\", '''type''' ]\n"
     "numbers = [ 0.1, 0.2, 0.5, 1, 2, 5 ]\n"
     "contributors = [\n  \"Foo Bar <foo@example.com>\",\n"
     "  { name = \"Baz Qux\", email = \"bazqux@example.com\", url = \"https://example.com/bazqux\" "
     "}\n]\n",
     R"({colors=["red","yellow","green"],contributors=["Foo Bar <foo@example.com>",)"
     R"({email="bazqux@example.com",name="Baz Qux",url="https://example.com/bazqux"}],)"
     R"(integers=[1,2,3],nested_arrays_of_ints=[[1,2],[3,4,5]],)"
     R"(nested_mixed_array=[[1,2],["a","b","c"]],numbers=[f:0.1,f:0.2,f:0.5,1,2,5],)"
     R"(string_array=["all","strings","are the same","type"]})"},
    {"arrays over lines",
     "integers2 = [\n  1, 2, 3\n]\n\nintegers3 = [\n  1,\n  2, # this is ok\n]\n",
     "{integers2=[1,2,3],integers3=[1,2]}"},
    {"tables",
     "[table-1]\nkey1 = \"some string\"\nkey2 = 123\n\n[table-2]\nkey1 = \"another string\"\n"
     "key2 = 456\n",
     R"({table-1={key1="some string",key2=123},table-2={key1="another string",key2=456}})"},
    {"quoted header parts", "[dog.\"tater.man\"]\ntype.name = \"pug\"\n",
     R"({dog={"tater.man"={type={name="pug"}}}})"},
    {"white space in headers", "[a.b.c]\n[ d.e.f ]\n[ g .  h  . i ]\n[ j . \"\xCA\x9E\" . 'l' ]\n",
     R"({a={b={c={}}},d={e={f={}}},g={h={i={}}},j={"ʞ"={l={}}}})"},
    {"super-table after sub-table", "[x.y.z.w]\n\n[x]\n", "{x={y={z={w={}}}}}"},
    {"empty tables in any order", "[fruit.apple]\n[animal]\n[fruit.orange]\n",
     "{animal={},fruit={apple={},orange={}}}"},
    {"top-level table",
     "name = \"Fido\"\nbreed = \"pug\"\n\n[owner]\nname = \"Regina Dogman\"\n"
     "member_since = 1999-08-04\n",
     R"({breed="pug",name="Fido",owner={member_since=1999-08-04,name="Regina Dogman"}})"},
    {"dotted keys make tables", "fruit.apple.color = \"red\"\nfruit.apple.taste.sweet = true\n",
     R"({fruit={apple={color="red",taste={sweet=true}}}})"},
    {"sub-table of a dotted table",
     "[fruit]\napple.color = \"red\"\napple.taste.sweet = true\n\n"
     "[fruit.apple.texture]\nsmooth = true\n",
     R"({fruit={apple={color="red",taste={sweet=true},texture={smooth=true}}}})"},
    {"inline tables",
     "name = { first = \"Tom\", last = \"Preston-Werner\" }\npoint = { x = 1, y = 2 }\n"
     "animal = { type.name = \"pug\" }\n",
     R"({animal={type={name="pug"}},name={first="Tom",last="Preston-Werner"},point={x=1,y=2}})"},
    {"inline tables over lines",
     "contact = {\n    personal = {\n        name = \"Donald Duck\",\n"
     "        email = \"donald@duckburg.com\",\n    },\n    work = {\n"
     "        name = \"Coin cleaner\",\n        email = \"donald@ScroogeCorp.com\",\n    },\n}\n",
     R"({contact={personal={email="donald@duckburg.com",name="Donald Duck"},)"
     R"(work={email="donald@ScroogeCorp.com",name="Coin cleaner"}}})"},
    {"array of tables",
     "[[products]]\nname = \"Hammer\"\nsku = 738594937\n\n[[products]]\n\n[[products]]\n"
     "name = \"Nail\"\nsku = 284758393\n\ncolor = \"gray\"\n",
     R"({products=[{name="Hammer",sku=738594937},{},{color="gray",name="Nail",sku=284758393}]})"},
    {"nested arrays of tables",
     "[[fruits]]\nname = \"apple\"\n\n[fruits.physical]\ncolor = \"red\"\nshape = \"round\"\n\n"
     "[[fruits.varieties]]\nname = \"red delicious\"\n\n[[fruits.varieties]]\n"
     "name = \"granny smith\"\n\n\n[[fruits]]\nname = \"banana\"\n\n[[fruits.varieties]]\n"
     "name = \"plantain\"\n",
     R"({fruits=[{name="apple",physical={color="red",shape="round"},)"
     R"(varieties=[{name="red delicious"},{name="granny smith"}]},)"
     R"({name="banana",varieties=[{name="plantain"}]}]})"},
    {"array of inline tables",
     "points = [ { x = 1, y = 2, z = 3 },\n           { x = 7, y = 8, z = 9 },\n"
     "           { x = 2, y = 4, z = 8 } ]\n",
     "{points=[{x=1,y=2,z=3},{x=7,y=8,z=9},{x=2,y=4,z=8}]}"},
    {"escape and byte escapes", "esc = \"\\e There is no escape! \\e\"\nx = \"\\x41\\xE9\"\n",
     R"({esc="\u{1b} There is no escape! \u{1b}",x="Aé"})"},
};

// The fixture holds no state; it ties the parameter type to the name that TEST_P and
// INSTANTIATE_TEST_SUITE_P both use.
class ValidExample : public ::testing::TestWithParam<Example> {};

// Runs once per row as a test of its own, so a failure is listed under the row's name and the
// other rows still run.
TEST_P(ValidExample, ReadsAsTheSpecificationSays) {
  // If the reader refuses the text, the left side is an error line with message and span. It can
  // match no tree, as each of them begins with a brace, and the failure output then shows the
  // reason.
  EXPECT_EQ(parse_and_dump(GetParam().text), GetParam().tree);
}

// GoogleTest accepts only ASCII letters, digits and underscores in a parameter's name, which must
// also be unique and not empty. "out-of-order dotted keys" becomes out_of_order_dotted_keys, and
// that is the form a test filter has to use.
std::string example_name(const ::testing::TestParamInfo<Example> &info) {
  std::string name;
  // One byte gives one byte, so a run of punctuation is not shortened. Two names that differ only
  // in punctuation, such as "bare keys" and "bare-keys", would become the same and clash.
  for (const char *p = info.param.name; *p; ++p)
    name += ascii::is_alphanumeric(*p) ? *p : '_';
  return name;
}

// TEST_P only describes a test; this line makes one from each row. ValuesIn copies the rows, but a
// row is three pointers to string literals, which live as long as the program. The last argument
// supplies the names, which would otherwise be plain indexes.
INSTANTIATE_TEST_SUITE_P(Toml, ValidExample, ::testing::ValuesIn(valid_examples), example_name);

// There is no expected message or span: a row says only that the document must be refused, so
// rewording an error does not touch this table.
struct InvalidExample {
  const char *name;
  const char *text;
};

// Keep each text to a single fault, since a second one would let the test pass after the first was
// wrongly accepted. The # INVALID notes are ordinary comments and cause no refusal. Several rows
// turn on how a name was first defined: fruits = [] is a finished array, which [[fruits]] may not
// append to even though it is empty, and [fruits.physical] makes a table that [[fruits.physical]]
// cannot turn into an array. In the row with three quotes, the string ends at the third one and
// the rest, starting with a full stop, is left on the line.
const InvalidExample invalid_examples[] = {
    {"value missing", "key = # INVALID\n"},
    {"two pairs on a line", "first = \"Tom\" last = \"Preston-Werner\" # INVALID\n"},
    {"key missing", "= \"no key name\"  # INVALID\n"},
    {"key defined twice", "name = \"Tom\"\nname = \"Pradyun\"\n"},
    {"bare and quoted key the same", "spelling = \"favorite\"\n\"spelling\" = \"favourite\"\n"},
    {"integer made a table", "fruit.apple = 1\nfruit.apple.smooth = true\n"},
    {"three quotes in a multi-line string",
     "str5 = \"\"\"Here are three quotation marks: \"\"\".\"\"\"\n"},
    {"fifteen apostrophes", "apos15 = '''Here are fifteen apostrophes: ''''''''''''''''''\n"},
    {"float without leading digit", "invalid_float_1 = .7\n"},
    {"float without trailing digit", "invalid_float_2 = 7.\n"},
    {"float without fraction digit", "invalid_float_3 = 3.e+20\n"},
    {"table defined twice", "[fruit]\napple = \"red\"\n\n[fruit]\norange = \"orange\"\n"},
    {"value made a table", "[fruit]\napple = \"red\"\n\n[fruit.apple]\ntexture = \"smooth\"\n"},
    {"header on a dotted table",
     "[fruit]\napple.color = \"red\"\napple.taste.sweet = true\n\n[fruit.apple]\n"},
    {"header on a nested dotted table",
     "[fruit]\napple.color = \"red\"\napple.taste.sweet = true\n\n[fruit.apple.taste]\n"},
    {"inline table extended by dotted keys",
     "[product]\ntype = { name = \"Nail\" }\ntype.edible = false\n"},
    {"dotted table replaced by an inline table",
     "[product]\ntype.name = \"Nail\"\ntype = { edible = false }\n"},
    {"array of tables after a table", "[fruit.physical]\ncolor = \"red\"\n\n[[fruit]]\n"},
    {"array of tables after a static array", "fruits = []\n\n[[fruits]]\n"},
    {"table after a nested array of tables",
     "[[fruits]]\nname = \"apple\"\n\n[[fruits.varieties]]\nname = \"red delicious\"\n\n"
     "[fruits.varieties]\nname = \"granny smith\"\n"},
    {"array of tables after a sub-table",
     "[[fruits]]\nname = \"apple\"\n\n[fruits.physical]\ncolor = \"red\"\n\n"
     "[[fruits.physical]]\ncolor = \"green\"\n"},
};

// Separate from ValidExample because a fixture is bound to one parameter type.
class InvalidDocument : public ::testing::TestWithParam<InvalidExample> {};

// Checks what must hold for a refusal whatever its cause: there is a message, and the span is in
// order and inside the text, so a caller can cut the text with it.
TEST_P(InvalidDocument, IsRefusedWithASpanInTheText) {
  // The length is taken from the terminating NUL and serves below as the upper limit for the span.
  std::string_view text = GetParam().text;
  auto document = parse(text);
  // Has to be ASSERT: if the text was accepted there is no error to read, and the checks below
  // would call error() on a result that holds a document.
  ASSERT_FALSE(document) << "accepted: " << text;
  EXPECT_FALSE(document.error().message.empty());
  // Equality is allowed, because an error at the end of the text can have an empty span: a lone
  // key "a" is refused at 1-1.
  EXPECT_LE(document.error().span.start, document.error().span.end);
  // The end is exclusive, so it may equal the size, as it does when the fault reaches the last
  // byte.
  EXPECT_LE(document.error().span.end, text.size());
}

// The same mapping as example_name, needed again since TestParamInfo is a different type for each
// parameter type. "two pairs on a line" becomes two_pairs_on_a_line.
std::string invalid_name(const ::testing::TestParamInfo<InvalidExample> &info) {
  std::string name;
  // The loop relies on the terminating NUL of the name. An empty name would give an empty result,
  // which GoogleTest rejects.
  for (const char *p = info.param.name; *p; ++p)
    name += ascii::is_alphanumeric(*p) ? *p : '_';
  return name;
}

// Both suites use the prefix Toml and the fixture name keeps them apart, as in
// Toml/InvalidDocument.IsRefusedWithASpanInTheText/key_missing. Names therefore need to be unique
// only within one table.
INSTANTIATE_TEST_SUITE_P(Toml, InvalidDocument, ::testing::ValuesIn(invalid_examples),
                         invalid_name);

} // namespace
} // namespace toml
