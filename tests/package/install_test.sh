#!/bin/sh
# `cmake --install --strip` of the build tree into a fresh prefix, checked by
# installed_tree.sh.
# Usage: install_test.sh CMAKE BUILD_DIR SOURCE_DIR VERSION WORK_DIR
set -eu
cmake=$1 build=$2 source=$3 version=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
"$cmake" --install "$build" --prefix "$work/prefix" --strip >"$work/install.log" ||
  { cat "$work/install.log"; exit 1; }
sh "$(dirname "$0")/installed_tree.sh" "$work/prefix" "$source" "$version" "$work"
