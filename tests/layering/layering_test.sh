#!/bin/sh
# The layering check must be able to fail: a small tree whose includes all
# point down passes, and each kind of fault planted in it fails the check,
# named with its file and line.
# Usage: layering_test.sh WORK_DIR
set -eu
check=$(dirname "$0")/check_layering.py
work=$1
rm -rf "$work"
mkdir -p "$work/lib/text" "$work/lib/json" "$work/src/files/detail" "$work/src/config" "$work/src/model" "$work/src/site"
cat >"$work/HACKING.md" <<'TABLE'
# Hacking

## Layers

| layer | areas | what they hold |
|---|---|---|
| 1 | `lib` | platform layers |
| 2 | `src/files` | files |
| 3 | `src/config`, `src/model` | settings, the model |
| 4 | `src/site`, `src` | the rest |

## After
| 9 | `src/nowhere` | a table of another section is not read |
TABLE
echo '#pragma once' >"$work/lib/text/text.h"
echo '#include "lib/text/text.h"' >"$work/lib/text/text.cpp"
echo '#pragma once' >"$work/lib/json/json.h"
echo '#include "lib/json/json.h"' >"$work/lib/json/json.cpp"
echo '#pragma once' >"$work/src/files/detail/split.h"
printf '#include "src/files/detail/split.h"\n#include "lib/text/text.h"\n' >"$work/src/files/read.h"
echo '#include "src/files/read.h"' >"$work/src/files/read.cpp"
echo '#pragma once' >"$work/src/config/load.h"
printf '#include "src/config/load.h"\n#include "src/files/read.h"\n' >"$work/src/config/load.cpp"
echo '#pragma once' >"$work/src/model/model.h"
printf '#include "src/model/model.h"\n#include "src/files/read.h"\n' >"$work/src/model/model.cpp"
printf '#include "src/config/load.h"\n#include "src/model/model.h"\n' >"$work/src/site/site.cpp"
echo '#include <vector>' >"$work/src/main.cpp"
# name, type, folder, sources, links: as configuring writes them.
tab=$(printf '\t')
cat >"$work/targets.tsv" <<MAP
text${tab}STATIC_LIBRARY${tab}$work/lib/text${tab}text.cpp${tab}
json${tab}STATIC_LIBRARY${tab}$work/lib/json${tab}json.cpp${tab}
files${tab}STATIC_LIBRARY${tab}$work/src/files${tab}read.cpp${tab}text
config${tab}STATIC_LIBRARY${tab}$work/src/config${tab}load.cpp${tab}files
model${tab}STATIC_LIBRARY${tab}$work/src/model${tab}model.cpp${tab}files
site${tab}STATIC_LIBRARY${tab}$work/src/site${tab}site.cpp${tab}config;\$<LINK_ONLY:model>
main${tab}EXECUTABLE${tab}$work/src${tab}main.cpp${tab}site
MAP

python3 "$check" "$work" --targets "$work/targets.tsv" >"$work/report" || {
  echo "a tree whose includes point down failed the check:"
  cat "$work/report"
  exit 1
}
grep -qxF '  3 src/config: src/files (1)' "$work/report" || { echo "no include graph:"; cat "$work/report"; exit 1; }
grep -qF 'in no cycle' "$work/report" || { echo "no word on cycles:"; cat "$work/report"; exit 1; }

# plant FILE INCLUDE EXPECTED: the check must fail and print EXPECTED.
plant() {
  cp "$work/$1" "$work/saved"
  echo "#include \"$2\"" >>"$work/$1"
  if python3 "$check" "$work" --targets "$work/targets.tsv" >"$work/report"; then
    echo "$1 including $2 passed the check"
    exit 1
  fi
  grep -qF "$3" "$work/report" || { echo "the report does not say: $3"; cat "$work/report"; exit 1; }
  mv "$work/saved" "$work/$1"
}
plant src/files/read.cpp src/config/load.h \
  'src/files/read.cpp:2: src/files (layer 2) includes src/config/load.h of src/config (layer 3), above it'
plant src/config/load.cpp src/model/model.h \
  'src/config/load.cpp:3: src/config (layer 3) includes src/model/model.h of src/model (layer 3), beside it'
plant src/config/load.cpp src/files/detail/split.h \
  'src/config/load.cpp:3: includes src/files/detail/split.h, in the detail/ folder of src/files'
plant src/model/model.cpp lib/json/json.h \
  'src/model/model.cpp:3: model includes lib/json/json.h of json, which it does not link'
plant src/files/read.cpp src/config/load.h \
  'the areas include one another in a cycle: src/config -> src/files -> src/config'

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
