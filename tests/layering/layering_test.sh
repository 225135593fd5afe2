#!/bin/sh
# The layering check must be able to fail: a small tree whose includes all
# point down and whose names follow their folders passes, and each kind of
# fault planted in it fails the check, named with its file and line.
# Usage: layering_test.sh WORK_DIR
set -eu
check=$(dirname "$0")/check_layering.py
work=$1
rm -rf "$work"
mkdir -p "$work/lib/text" "$work/lib/json" "$work/vexa/src/value" "$work/vexa/src/vm" \
  "$work/src/files/detail" "$work/src/config" "$work/src/model" "$work/src/template" \
  "$work/src/site/basics" "$work/src/site/loader" "$work/src/site/feed" "$work/src/site/series" \
  "$work/src/site/testing" "$work/src/files/walk" "$work/bench/site" "$work/bench/json" \
  "$work/bench/vexa"
cat >"$work/HACKING.md" <<'TABLE'
# Hacking

## Layers

| layer | areas | what they hold |
|---|---|---|
| 1 | `lib` | platform layers |
| 2 | `vexa`, `src/files` | the engine, files |
| 3 | `src/config`, `src/model` | settings, the model |
| 4 | `src/site`, `src/template`, `src` | the rest |

### Inside `vexa/src`

| layer | folders | what they hold |
|---|---|---|
| 1 | `value` | values |
| 2 | `vm` | the machine |

### Inside `src/site`

| layer | folders | what they hold |
|---|---|---|
| 1 | `basics` | what every step shares |
| 2 | `loader` | loading |
| 3 | `feed`, `series` | two steps beside each other |
| 4 | `(root)` | the files of src/site itself |

## After
| 9 | `src/nowhere` | a table of another section is not read |
TABLE

# Names that must not be taken for faults: a nested namespace, a forward
# declaration of another library's type, an alias, an anonymous namespace, a
# specialisation in std, an area's own detail namespace named as C++ finds it,
# and namespace text inside comments and string literals.
cat >"$work/lib/text/text.h" <<'CODE'
#pragma once
namespace text {
namespace detail {
int width();
}
class Buffer {};
} // namespace text
CODE
echo '#include "lib/text/text.h"' >"$work/lib/text/text.cpp"
printf '#pragma once\nnamespace json {\nint parse();\n}\n' >"$work/lib/json/json.h"
echo '#include "lib/json/json.h"' >"$work/lib/json/json.cpp"
printf '#pragma once\nnamespace vexa {\nstruct Value {};\nnamespace value::detail {\nint share();\n}\n}\n' \
  >"$work/vexa/src/value/value.h"
printf '#pragma once\n#include "vexa/src/value/value.h"\nnamespace vexa::vm {\nint run();\n}\n' \
  >"$work/vexa/src/vm/vm.h"
# The engine's public headers: the only ones of vexa/ that code outside it
# includes, but for its own benchmarks. A folder of them is the face of the
# folder of vexa/src of its name, and shares its detail namespace.
mkdir -p "$work/vexa/include/value"
printf '#pragma once\n#include "vexa/src/value/value.h"\nnamespace vexa {\nint shared() { return value::detail::share(); }\n}\n' \
  >"$work/vexa/include/value/value.h"
printf '#pragma once\nnamespace zarvo::files::detail {\nint split();\n}\n' >"$work/src/files/detail/split.h"
printf '#include "src/files/detail/split.h"\n#include "lib/text/text.h"\n' >"$work/src/files/read.h"
# A detail/ folder and the files beside it may include one another; a
# sub-folder of a folder without a table may include its files.
echo '#include "src/files/read.h"' >"$work/src/files/detail/split.cpp"
printf '#pragma once\n#include "src/files/read.h"\n' >"$work/src/files/walk/walk.h"
cat >"$work/src/files/read.cpp" <<'CODE'
#include "src/files/read.h"
#include <filesystem>
// namespace zarvo::site { int read(); }
namespace zarvo::files {
namespace fs = std::filesystem;
namespace {
const char *quoted = "namespace zarvo::site {";
const char *raw = R"(namespace zarvo::site { int x = site::detail::y; })";
} // namespace
int read() { return detail::split(); }
} // namespace zarvo::files
template <> struct std::hash<int>;
namespace std {
template <> struct hash<zarvo::files::Missing> {};
} // namespace std
CODE
printf '#pragma once\nnamespace text {\nclass Buffer;\n}\nnamespace zarvo::config {\nint load(text::Buffer *);\n}\n' \
  >"$work/src/config/load.h"
printf '#include "src/config/load.h"\n#include "src/files/read.h"\n' >"$work/src/config/load.cpp"
echo '#pragma once' >"$work/src/model/model.h"
printf '#include "src/model/model.h"\n#include "src/files/read.h"\n' >"$work/src/model/model.cpp"
printf '#pragma once\nnamespace zarvo::templates {\nint view();\n}\n' >"$work/src/template/view.h"
printf '#include "src/template/view.h"\n#include "vexa/include/value/value.h"\n' >"$work/src/template/view.cpp"
printf '#pragma once\nnamespace zarvo::site {\nstruct Basics {};\n}\n' >"$work/src/site/basics/basics.h"
printf '#pragma once\n#include "src/site/basics/basics.h"\n' >"$work/src/site/loader/loader.h"
printf '#pragma once\n#include "src/site/loader/loader.h"\nnamespace zarvo::site::feed {\nint write();\n}\n' \
  >"$work/src/site/feed/feed.h"
printf '#pragma once\n#include "src/site/loader/loader.h"\nnamespace zarvo::site::series {\nint order();\n}\n' \
  >"$work/src/site/series/series.h"
mkdir "$work/src/site/series/detail"
echo '#pragma once' >"$work/src/site/series/detail/steps.h"
cat >"$work/src/site/series/series.cpp" <<'CODE'
#include "src/site/series/series.h"
#include "src/site/series/detail/steps.h"
namespace zarvo::site::series {
namespace detail {
int first() { return 0; }
} // namespace detail
int order() { return detail::first(); }
} // namespace zarvo::site::series
CODE
# Test code may include from above its own folder, through testing/ too.
printf '#pragma once\n#include "src/site/feed/feed.h"\nnamespace zarvo::site::testing {\nint fixture();\n}\n' \
  >"$work/src/site/testing/fixture.h"
printf '#include "src/site/basics/basics.h"\n#include "src/site/testing/fixture.h"\n' \
  >"$work/src/site/basics/basics_test.cpp"
echo '#pragma once' >"$work/src/site/site.h"
printf '#include "src/site/site.h"\n#include "src/config/load.h"\n#include "src/model/model.h"\n' >"$work/src/site/site.cpp"
printf '#include "src/site/feed/feed.h"\n#include "src/site/series/series.h"\n' >>"$work/src/site/site.cpp"
echo '#include <vector>' >"$work/src/main.cpp"
# A fuzzer is test code; so is a benchmark, in a folder named for its home.
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }\n' \
  >"$work/lib/json/json_fuzzer.cpp"
cat >"$work/bench/site/pages_bench.cpp" <<'CODE'
#include "src/site/feed/feed.h"
#include "src/site/testing/fixture.h"
namespace zarvo::site {
int pages() { return feed::write() + testing::fixture(); }
} // namespace zarvo::site
CODE
printf '#include "vexa/src/value/value.h"\nnamespace vexa {\nint steps();\n}\n' \
  >"$work/bench/vexa/steps_bench.cpp"
printf '#include "lib/json/json.h"\nnamespace json_bench {\nint run() { return json::parse(); }\n}\n' \
  >"$work/bench/json/json_bench.cpp"
printf 'zarvo_benchmark(zarvo_site_pages_bench\n  SOURCES pages_bench.cpp)\n' >"$work/bench/site/CMakeLists.txt"
printf 'zarvo_library(zarvo_files\n  SOURCES read.cpp)\n' >"$work/src/files/CMakeLists.txt"
# name, type, folder, sources, links: as configuring writes them.
tab=$(printf '\t')
cat >"$work/targets.tsv" <<MAP
text${tab}STATIC_LIBRARY${tab}$work/lib/text${tab}text.cpp${tab}
json${tab}STATIC_LIBRARY${tab}$work/lib/json${tab}json.cpp${tab}
vexa_value${tab}INTERFACE_LIBRARY${tab}$work/vexa/src/value${tab}${tab}
zarvo_files${tab}STATIC_LIBRARY${tab}$work/src/files${tab}read.cpp${tab}text
zarvo_config${tab}STATIC_LIBRARY${tab}$work/src/config${tab}load.cpp${tab}zarvo_files
zarvo_model${tab}STATIC_LIBRARY${tab}$work/src/model${tab}model.cpp${tab}zarvo_files
zarvo_template${tab}STATIC_LIBRARY${tab}$work/src/template${tab}view.cpp${tab}
zarvo_site${tab}STATIC_LIBRARY${tab}$work/src/site${tab}site.cpp;series/series.cpp${tab}zarvo_config;\$<LINK_ONLY:zarvo_model>
zarvo_site_basics_test${tab}EXECUTABLE${tab}$work/src/site${tab}basics/basics_test.cpp${tab}zarvo_site
zarvo${tab}EXECUTABLE${tab}$work/src${tab}main.cpp${tab}zarvo_site
MAP

python3 "$check" "$work" --targets "$work/targets.tsv" >"$work/report" || {
  echo "a tree whose includes point down and whose names follow their folders failed the check:"
  cat "$work/report"
  exit 1
}
for line in '  3 src/config: src/files (1)' '  3 feed: loader (1)' '  4 (root): feed (1), series (1)'; do
  grep -qxF "$line" "$work/report" || { echo "no include graph line: $line"; cat "$work/report"; exit 1; }
done
grep -qF 'in no cycle' "$work/report" || { echo "no word on cycles:"; cat "$work/report"; exit 1; }

# fails EXPECTED: the check must fail on the tree as it is and print EXPECTED.
fails() {
  if python3 "$check" "$work" --targets "$work/targets.tsv" >"$work/report"; then
    echo "the check passed a tree of which it should say: $1"
    exit 1
  fi
  grep -qF "$1" "$work/report" || { echo "the report does not say: $1"; cat "$work/report"; exit 1; }
}

# Each case: FILE|LINE added at its end|what the check must say.
while IFS='|' read -r file line expected; do
  cp "$work/$file" "$work/saved"
  echo "$line" >>"$work/$file"
  fails "$expected"
  mv "$work/saved" "$work/$file"
done <<'CASES'
src/files/read.cpp|#include "src/config/load.h"|src/files/read.cpp:16: src/files (layer 2) includes src/config/load.h of src/config (layer 3), above it
src/config/load.cpp|#include "src/model/model.h"|src/config/load.cpp:3: src/config (layer 3) includes src/model/model.h of src/model (layer 3), beside it
src/template/view.cpp|#include "vexa/src/value/value.h"|src/template/view.cpp:3: includes vexa/src/value/value.h, inside vexa: code outside it includes only its public headers, in vexa/include/
bench/site/pages_bench.cpp|#include "vexa/src/value/value.h"|bench/site/pages_bench.cpp:6: includes vexa/src/value/value.h, inside vexa: code outside it includes only its public headers, in vexa/include/
src/config/load.cpp|#include "src/files/detail/split.h"|src/config/load.cpp:3: includes src/files/detail/split.h, in the detail/ folder of src/files
src/site/site.cpp|#include "src/site/series/detail/steps.h"|src/site/site.cpp:6: includes src/site/series/detail/steps.h, in the detail/ folder of src/site/series
src/model/model.cpp|#include "lib/json/json.h"|src/model/model.cpp:3: zarvo_model includes lib/json/json.h of json, which it does not link
src/files/read.cpp|#include "src/config/load.h"|the areas include one another in a cycle: src/config -> src/files -> src/config
src/site/loader/loader.h|#include "src/site/feed/feed.h"|src/site/loader/loader.h:3: src/site/loader (layer 2) includes src/site/feed/feed.h of src/site/feed (layer 3), above it: inside src/site an include must point to a lower layer
src/site/loader/loader.h|#include "src/site/feed/feed.h"|the folders of src/site include one another in a cycle: feed -> loader -> feed, through src/site/feed/feed.h:2, src/site/loader/loader.h:3
src/site/feed/feed.h|#include "src/site/series/series.h"|src/site/feed/feed.h:6: src/site/feed (layer 3) includes src/site/series/series.h of src/site/series (layer 3), beside it
src/site/basics/basics.h|#include "src/site/site.h"|src/site/basics/basics.h:5: src/site/basics (layer 1) includes src/site/site.h of src/site/(root) (layer 4), above it
vexa/src/value/value.h|#include "vexa/src/vm/vm.h"|the folders of vexa/src include one another in a cycle: value -> vm -> value
src/site/feed/feed.h|#include "src/site/testing/fixture.h"|src/site/feed/feed.h:6: includes src/site/testing/fixture.h, test code, into code that is not a test
src/config/load.cpp|int n = zarvo::files::detail::split();|src/config/load.cpp:3: names zarvo::files::detail, the detail namespace of src/files, from outside it
src/config/load.cpp|namespace zarvo::config { int m = files::detail::split(); }|src/config/load.cpp:3: names zarvo::files::detail, the detail namespace of src/files, from outside it
src/config/load.cpp|using namespace zarvo::files::detail;|src/config/load.cpp:3: names zarvo::files::detail, the detail namespace of src/files, from outside it
src/config/load.cpp|int w = text::detail::width();|src/config/load.cpp:3: names text::detail, the detail namespace of lib/text, from outside it
src/config/load.cpp|int v = vexa::value::detail::share();|src/config/load.cpp:3: names vexa::value::detail, the detail namespace of vexa/include/value and vexa/src/value, from outside it
vexa/include/value/value.h|#include "vexa/src/vm/vm.h"|vexa/include/value/value.h:6: vexa/src/value (layer 1) includes vexa/src/vm/vm.h of vexa/src/vm (layer 2), above it
vexa/src/vm/vm.h|int w = vexa::value::detail::share();|vexa/src/vm/vm.h:6: names vexa::value::detail, the detail namespace of vexa/include/value and vexa/src/value, from outside it
src/config/load.cpp|using namespace zarvo::files; int u = detail::split();|src/config/load.cpp:3: names zarvo::files::detail, the detail namespace of src/files, from outside it
src/config/load.cpp|namespace zarvo::config { using namespace files; int u = detail::split(); }|src/config/load.cpp:3: names zarvo::files::detail, the detail namespace of src/files, from outside it
src/config/load.cpp|namespace f = zarvo::files; int a = f::detail::split();|src/config/load.cpp:3: names zarvo::files::detail, the detail namespace of src/files, from outside it
src/site/basics/basics.h|namespace zarvo::site::detail { int x(); }|src/site/basics/basics.h:5: declares namespace zarvo::site::detail, but the detail namespace of src/site/basics is zarvo::site::basics::detail
vexa/src/vm/vm.h|namespace vexa::detail { int step(); }|vexa/src/vm/vm.h:6: declares namespace vexa::detail, but the detail namespace of vexa/src/vm is vexa::vm::detail
src/site/basics/basics.h|#include "../loader/loader.h"|src/site/basics/basics.h:5: includes "../loader/loader.h" by its path from src/site/basics: write "src/site/loader/loader.h"
src/site/basics/basics.h|#include "../loader/loader.h"|src/site/basics/basics.h:5: src/site/basics (layer 1) includes src/site/loader/loader.h of src/site/loader (layer 2), above it
src/site/basics/basics.h|#include <src/site/loader/loader.h>|src/site/basics/basics.h:5: includes <src/site/loader/loader.h>, a header of the tree, in angle brackets: write "src/site/loader/loader.h"
src/site/basics/basics.h|#include <src/site/loader/loader.h>|src/site/basics/basics.h:5: src/site/basics (layer 1) includes src/site/loader/loader.h of src/site/loader (layer 2), above it
src/site/basics/basics.h|#include "src/site/nowhere.h"|src/site/basics/basics.h:5: includes "src/site/nowhere.h", which the check cannot place
src/site/basics/basics.h|#include "basics_extra.h"|src/site/basics/basics.h:5: includes "basics_extra.h", which the check cannot place
src/site/basics/basics.h|#include <src/site/nowhere.h>|src/site/basics/basics.h:5: includes <src/site/nowhere.h>, which the check cannot place
src/files/read.cpp|#include "src/files/walk/walk.h"|the folders of src/files include one another in a cycle: (root) -> walk -> (root), through src/files/read.cpp:16, src/files/walk/walk.h:2
lib/json/json.cpp|extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }|lib/json/json.cpp:2: defines a fuzzer, whose file is named <name>_fuzzer.cpp
bench/site/pages_bench.cpp|#include "src/files/detail/split.h"|bench/site/pages_bench.cpp:6: includes src/files/detail/split.h, in the detail/ folder of src/files
bench/site/pages_bench.cpp|int b = zarvo::files::detail::split();|bench/site/pages_bench.cpp:6: names zarvo::files::detail, the detail namespace of src/files, from outside it
bench/site/pages_bench.cpp|namespace zarvo::files { int b() { return 0; } }|bench/site/pages_bench.cpp:6: declares namespace zarvo::files of src/files, but a benchmark of src/site is in zarvo::site or in a namespace of no other home
bench/site/pages_bench.cpp|#include "feed.h"|bench/site/pages_bench.cpp:6: includes "feed.h", which the check cannot place
src/site/site.cpp|int s = zarvo::site::series::detail::first();|src/site/site.cpp:6: names zarvo::site::series::detail, the detail namespace of src/site/series, from outside it
src/config/load.cpp|namespace zarvo::files { int load(); }|src/config/load.cpp:3: declares namespace zarvo::files, but code in src/config is in zarvo::config
src/config/load.cpp|namespace zarvo { namespace model { int m; } }|src/config/load.cpp:3: declares namespace zarvo::model, but code in src/config is in zarvo::config
src/config/load.cpp|namespace zarvo { int loose; }|src/config/load.cpp:3: declares namespace zarvo, but code in src/config is in zarvo::config
src/config/load.cpp|namespace zarvo::files::detail { int split() { return 1; } }|src/config/load.cpp:3: declares namespace zarvo::files::detail, but code in src/config is in zarvo::config
src/site/feed/feed.h|namespace zarvo::site::series { int from_feed(); }|src/site/feed/feed.h:6: declares namespace zarvo::site::series, but code in src/site/feed is in zarvo::site or zarvo::site::feed
src/template/view.h|namespace zarvo::template_view { int view(); }|src/template/view.h:5: declares namespace zarvo::template_view, but code in src/template is in zarvo::templates
vexa/src/vm/vm.h|namespace vexa::src { int run(); }|vexa/src/vm/vm.h:6: declares namespace vexa::src, but code in vexa/src/vm is in vexa or vexa::vm
lib/json/json.cpp|namespace jsn { int parse(); }|lib/json/json.cpp:2: declares namespace jsn, but code in lib/json is in json
lib/json/json.cpp|namespace text { using Width = int; }|lib/json/json.cpp:2: declares namespace text, but code in lib/json is in json
CASES

# Every library and program is named for the home it is built in.
while IFS='|' read -r folder kind name expected; do
  cp "$work/targets.tsv" "$work/saved"
  printf '%s\t%s\t%s\t\t\n' "$name" "$kind" "$work/$folder" >>"$work/targets.tsv"
  fails "$expected"
  mv "$work/saved" "$work/targets.tsv"
done <<'CASES'
src/files|STATIC_LIBRARY|zarvo_site_paths|src/files/CMakeLists.txt:1: library zarvo_site_paths is built in src/files, whose libraries are named zarvo_files or zarvo_files_<part>
src/site/feed|STATIC_LIBRARY|zarvo_feed|library zarvo_feed is built in src/site/feed, whose libraries are named zarvo_site_feed or zarvo_site_feed_<part>
src/site/feed|STATIC_LIBRARY|zarvo_site_xml_text|library zarvo_site_xml_text is built in src/site/feed, whose libraries are named zarvo_site_feed or zarvo_site_feed_<part>
src/files|EXECUTABLE|zarvo_filesystem_test|program zarvo_filesystem_test is built in src/files, whose programs are named zarvo_files
lib/text|EXECUTABLE|textcheck|program textcheck is built in lib/text, whose programs are named text or text_<part>
vexa/src/vm|STATIC_LIBRARY|vm|library vm is built in vexa/src/vm, whose libraries are named vexa_vm or vexa_vm_<part>
vexa/src/vm|STATIC_LIBRARY|vexa_value_steps|library vexa_value_steps is built in vexa/src/vm, whose libraries are named vexa_vm or vexa_vm_<part>
CASES
# A fuzzer is a target only when configured for fuzzing: its name is read
# where CMakeLists.txt writes it.
cp "$work/src/files/CMakeLists.txt" "$work/saved"
printf 'zarvo_fuzzer(zarvo_path_fuzzer\n  SOURCES read_fuzzer.cpp)\n' >>"$work/src/files/CMakeLists.txt"
fails 'src/files/CMakeLists.txt:3: program zarvo_path_fuzzer is built in src/files'
mv "$work/saved" "$work/src/files/CMakeLists.txt"
# So is a benchmark, named for the home its folder of bench/ is named for.
cp "$work/bench/site/CMakeLists.txt" "$work/saved"
printf 'zarvo_benchmark(zarvo_quick_floor\n  SOURCES quick_floor.cpp)\n' >>"$work/bench/site/CMakeLists.txt"
fails 'bench/site/CMakeLists.txt:3: program zarvo_quick_floor is built in src/site, whose programs are named zarvo_site or zarvo_site_<part>'
mv "$work/saved" "$work/bench/site/CMakeLists.txt"
mkdir "$work/bench/render"
fails 'bench/render: a benchmark lives in bench/<name> for lib/<name>, bench/vexa or bench/<area> for src/<area>, and no home is named render'
rmdir "$work/bench/render"

# A sub-folder that shares its parent's namespace does not share its
# parent's detail namespace: its sibling cannot reach its private names.
cp "$work/src/site/basics/basics.h" "$work/saved"
cp "$work/src/site/feed/feed.h" "$work/saved2"
echo 'namespace zarvo::site::detail { int x(); }' >>"$work/src/site/basics/basics.h"
echo 'int y = zarvo::site::detail::x();' >>"$work/src/site/feed/feed.h"
fails 'src/site/basics/basics.h:5: declares namespace zarvo::site::detail, but the detail namespace of src/site/basics is zarvo::site::basics::detail'
printf 'namespace zarvo::site::basics::detail {\nint x();\n}\n' >"$work/src/site/basics/basics_detail.h"
echo 'int z = zarvo::site::basics::detail::x();' >>"$work/src/site/feed/feed.h"
fails 'src/site/feed/feed.h:7: names zarvo::site::basics::detail, the detail namespace of src/site/basics, from outside it'
rm "$work/src/site/basics/basics_detail.h"
mv "$work/saved" "$work/src/site/basics/basics.h"
mv "$work/saved2" "$work/src/site/feed/feed.h"

# Every folder of an ordered folder has a row, and every row names one.
mkdir "$work/src/site/search"
echo '#pragma once' >"$work/src/site/search/search.h"
fails 'HACKING.md:19: src/site/search has no layer in the table of src/site'
rm -r "$work/src/site/search"
cp "$work/HACKING.md" "$work/saved"
sed -i 's/^| 4 | `(root)` |/| 4 | `(root)`, `pagination` |/' "$work/HACKING.md"
fails 'HACKING.md:26: the table of src/site names pagination, which holds no source'
cp "$work/saved" "$work/HACKING.md"
sed -i 's/### Inside `src\/site`/### Inside `src\/sites`/' "$work/HACKING.md"
fails 'HACKING.md:19: the table of src/sites names a folder that holds no source'
mv "$work/saved" "$work/HACKING.md"

# Every area has a layer, and every layer names an area that exists.
mkdir "$work/src/extra"
echo '#pragma once' >"$work/src/extra/extra.h"
if python3 "$check" "$work" >"$work/report"; then
  echo "an area missing from the table passed the check"
  exit 1
fi
grep -qF 'area src/extra has no layer' "$work/report" || { cat "$work/report"; exit 1; }
rm -r "$work/src/extra" "$work/src/site"
if python3 "$check" "$work" >"$work/report"; then
  echo "a table naming an area with no source passed the check"
  exit 1
fi
grep -qF 'names src/site, which holds no source' "$work/report" || { cat "$work/report"; exit 1; }
