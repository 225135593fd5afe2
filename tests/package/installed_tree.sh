#!/bin/sh
# Checks an installed tree: exactly the program, its manual page and the
# documentation (the README, the user guide, the example sites, the copyright
# file and the changelog), every relative link of the documentation
# resolving, a manual page naming every command and option the program's
# help lists, a program without its symbol table that runs and tells the
# project's version, and example sites that a user copies from the tree and
# builds.
# Usage: installed_tree.sh ROOT SOURCE_DIR VERSION WORK_DIR
# ROOT is the prefix the files went under (e.g. PREFIX, or PKGROOT/usr).
set -eu
root=$1 source=$2 version=$3 work=$4
here=$(dirname "$0")
doc=share/doc/zarvo

# The files of the documentation as the source tree holds them, without what
# a build leaves in a site (public/, .zarvo/) or what only the test suite
# reads (.build-args). A test, a static library or a header installed by
# some rule shows here.
site_files() {
  find "$@" \( -name public -o -name .zarvo \) -prune -o ! -type d ! -name .build-args -print
}
{
  echo bin/zarvo
  echo share/man/man1/zarvo.1.gz
  for file in README.md HACKING.md copyright changelog.gz NOTICE.tm-grammars NOTICE.tm-themes; do
    echo "$doc/$file"
  done
  (cd "$source" && site_files docs/*.md docs/reference docs/examples examples/blog examples/docs) |
    sed "s|^|$doc/|"
} | sort >"$work/expected-files"
(cd "$root" && find . ! -type d) | sed 's|^\./||' | sort >"$work/installed-files"
if ! diff -u "$work/expected-files" "$work/installed-files"; then
  echo "installed files differ from the program and its documentation (- missing, + unexpected)"
  exit 1
fi

python3 "$here/check_doc_links.py" "$root/$doc"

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
changelog=$(gzip -dc "$root/$doc/changelog.gz" | head -n 1)
case $changelog in
  "zarvo ($version) "*) ;;
  *) echo "the changelog's latest entry is not version $version: $changelog"; exit 1 ;;
esac

# Every command and option of the help, of the program and of its commands,
# in the manual page (whose roff source writes a hyphen as \-).
gzip -dc "$root/share/man/man1/zarvo.1.gz" | sed 's/\\-/-/g' >"$work/manual"
"$program" --help >"$work/help"
for command in $(sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' "$work/help"); do
  grep -qw "$command" "$work/manual" || { echo "the manual page does not name the command $command"; exit 1; }
  "$program" "$command" --help >>"$work/help"
done
options=$(grep -o -- '--[a-z][a-z-]*' "$work/help" | sort -u)
[ -n "$options" ] || { echo "zarvo --help lists no option"; cat "$work/help"; exit 1; }
for option in $options; do
  grep -q -- "$option\b" "$work/manual" || { echo "the manual page does not name $option"; exit 1; }
done

# A user copies an example site out of the documentation and builds it.
for site in blog docs; do
  cp -r "$root/$doc/examples/$site" "$work/$site"
  chmod -R u+w "$work/$site"
  (cd "$work/$site" && "$program")
  test -f "$work/$site/public/index.html" || { echo "the $site example built no public/index.html"; exit 1; }
done
