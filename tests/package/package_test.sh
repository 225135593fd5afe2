#!/bin/sh
# CPack's Debian package of the build tree, as scripts/package makes it from
# a Release tree: its name and fields, Debian's package checker without an
# error or a warning, a program with Debian's hardening (unless HARDENING is
# "unhardened"), a Depends that names the package of every shared library
# the program needs, and its files unpacked with dpkg-deb, checked by
# installed_tree.sh.
# Usage: package_test.sh CPACK BUILD_DIR SOURCE_DIR VERSION WORK_DIR HARDENING
set -eu
cpack=$1 build=$2 source=$3 version=$4 work=$5 hardening=$6
rm -rf "$work"
mkdir -p "$work"
"$cpack" --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }

deb=$work/cpack/zarvo_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
  echo "no $deb; cpack made:"
  ls "$work/cpack"
  exit 1
fi
dpkg-deb -I "$deb"
for field in Package:zarvo Version:$version; do
  value=$(dpkg-deb -f "$deb" "${field%%:*}")
  [ "$value" = "${field#*:}" ] || { echo "${field%%:*} is '$value', not '${field#*:}'"; exit 1; }
done

# A tag the package overrides says why in the override file it carries.
if ! lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1; then
  echo "lintian finds fault with the package:"
  cat "$work/lintian"
  exit 1
fi
cat "$work/lintian"

unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
[ "$(ls -A "$unpacked")" = usr ] || { echo "the package holds files outside /usr"; exit 1; }
program=$unpacked/usr/bin/zarvo
# Debian's hardening, as lintian and hardening-check look for it: a
# position-independent program whose relocations are bound at start-up and
# then made read-only, with the stack protector and fortified calls.
if [ "$hardening" = hardened ]; then
  readelf -h -l -d --dyn-syms -W "$program" >"$work/elf"
  hardened() {
    grep -Eq -- "$1" "$work/elf" || { echo "the packaged program has no $2"; exit 1; }
  }
  hardened 'Type: +DYN' 'position-independent code (PIE)'
  hardened 'GNU_RELRO' 'read-only relocations (RELRO)'
  hardened '\(FLAGS\) +BIND_NOW' 'binding at start-up (BIND_NOW)'
  hardened ' __stack_chk_fail(@|$)' 'stack protector (__stack_chk_fail)'
  hardened ' __[a-z0-9_]+_chk(@|$)' 'fortified calls (__*_chk)'
fi
depends=$(dpkg-deb -f "$deb" Depends)
# The package names alone, alternatives included.
dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//' >"$work/depends"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libraries=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
# Debian 12 keeps some libraries under /lib and others under /usr/lib; one
# query for all, as each reads the whole package database.
paths=
for library in $libraries; do
  paths="$paths /lib/$multiarch/$library /usr/lib/$multiarch/$library"
done
dpkg -S $paths >"$work/owners" 2>/dev/null || true
for library in $libraries; do
  owner=$(awk -F ': ' -v lib="/lib/$multiarch/$library" \
    '$2 == lib || $2 == "/usr" lib { sub(/:.*/, "", $1); print $1; exit }' "$work/owners")
  [ -n "$owner" ] || { echo "no installed package holds $library"; exit 1; }
  if ! grep -qxF "$owner" "$work/depends"; then
    echo "Depends does not name $owner, which holds $library: $depends"
    exit 1
  fi
done

sh "$(dirname "$0")/installed_tree.sh" "$unpacked/usr" "$source" "$version" "$work"
