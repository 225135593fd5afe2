#!/bin/sh
# Checks an installed tree: exactly the program and the user guide, a program
# without its symbol table that runs and tells the project's version, and
# that builds a copy of the example blog away from the build tree.
# Usage: installed_tree.sh ROOT SOURCE_DIR VERSION WORK_DIR
# ROOT is the prefix the files went under (e.g. PREFIX, or PKGROOT/usr).
set -eu
root=$1 source=$2 version=$3 work=$4

# Every file of docs/ but the test suite's .build-args, and nothing else:
# a test, a static library or a header installed by some rule shows here.
(cd "$source/docs" && find ./*.md reference examples ! -type d ! -name .build-args) |
  sed 's|^\./||; s|^|share/doc/zarvo/|' | { echo bin/zarvo; cat; } | sort >"$work/expected-files"
(cd "$root" && find . ! -type d) | sed 's|^\./||' | sort >"$work/installed-files"
if ! diff -u "$work/expected-files" "$work/installed-files"; then
  echo "installed files differ from the program and the user guide (- missing, + unexpected)"
  exit 1
fi

program=$root/bin/zarvo
printed=$("$program" --version)
if [ "$printed" != "zarvo $version" ]; then
  echo "zarvo --version printed '$printed'; the project's version is $version"
  exit 1
fi
if readelf -S "$program" | grep -Eq '\.(symtab|debug_info)\b'; then
  echo "$program is not stripped"
  exit 1
fi

blog=$work/blog
cp -r "$source/examples/blog" "$blog"
(cd "$work" && "$program" --root "$blog" $(cat "$blog/.build-args" 2>/dev/null))
test -f "$blog/public/index.html" || { echo "the blog built no public/index.html"; exit 1; }
