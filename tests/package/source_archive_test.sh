#!/bin/sh
# scripts/package writes the source archive of the tree it builds beside the
# .deb and prints both paths; the archive unpacks to that tree, with the
# corresponding source that the copyright file names; and a tree with
# uncommitted changes is refused before anything is built.
#
# It runs on a copy of the source tree as it stands (the files git tracks or
# does not ignore), made a git repository of one commit, so that neither the
# tree nor its history is touched. The Release build and CPack are stood in
# for: a cmake that builds nothing and a cpack that makes a small .deb of the
# project's version, since what is checked here is the archive and the
# refusal, and the suite checks the package itself (debian_package) from its
# own build. Without a git checkout to copy, the test is skipped (77).
# Usage: source_archive_test.sh SOURCE_DIR VERSION WORK_DIR
set -eu
source=$1 version=$2 work=$3
if ! git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "$source is no git checkout: there is no committed tree to archive"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/tree" "$work/bin"
tree=$work/tree
git -C "$source" ls-files -z --cached --others --exclude-standard |
  (cd "$source" && tar -c -f - --null --no-recursion --ignore-failed-read --files-from=-) |
  tar -xf - -C "$tree"
# What the package needs is installed by the suite's own set-up; the stand-in
# keeps a test from installing Debian packages.
printf '#!/bin/sh\n' >"$tree/scripts/install-deps"
git() {
  command git -C "$tree" -c user.name=test -c user.email=test@example.invalid \
    -c commit.gpgsign=false -c core.hooksPath=/dev/null -c core.quotePath=off "$@"
}
git init -q
git add -A
git commit -q -m tree

# The stand-ins note each call, so that a refusal can be seen to come before
# the build.
arch=$(dpkg --print-architecture)
cat >"$work/bin/cmake" <<STAND_IN
#!/bin/sh
echo "cmake \$*" >>"$work/calls"
while [ \$# -gt 0 ]; do
  [ "\$1" != -B ] || mkdir -p "\$2"
  shift
done
STAND_IN
cat >"$work/bin/cpack" <<STAND_IN
#!/bin/sh
echo "cpack \$*" >>"$work/calls"
while [ \$# -gt 0 ]; do
  [ "\$1" != -B ] || dir=\$2
  shift
done
package=$work/stand-in-package
rm -rf "\$package"
mkdir -p "\$package/DEBIAN"
printf 'Package: zarvo\nVersion: $version\nArchitecture: $arch\nMaintainer: test <test@example.invalid>\nDescription: stand-in\n' >"\$package/DEBIAN/control"
dpkg-deb --root-owner-group --build "\$package" "\$dir/zarvo_${version}_$arch.deb" >/dev/null
rm -rf "\$package"
STAND_IN
chmod +x "$work/bin/cmake" "$work/bin/cpack"

# run NAME [BUILD_DIR]: runs the script with the stand-ins, its output in
# NAME.out and NAME.err, and gives its status; package NAME [BUILD_DIR] fails
# the test where it fails.
run() {
  name=$1
  shift
  rm -f "$work/calls"
  PATH=$work/bin:$PATH "$tree/scripts/package" "$@" >"$work/$name.out" 2>"$work/$name.err"
}
package() {
  run "$@" || { echo "$1: scripts/package failed:"; cat "$work/$1.out" "$work/$1.err"; exit 1; }
}

# The archive of a clean tree, and the two paths it prints last.
package clean
folder=$(realpath "$tree/build-package")
deb=$folder/zarvo_${version}_$arch.deb
archive=$folder/zarvo_$version.tar.xz
printf '%s\n%s\n' "$deb" "$archive" >"$work/expected-paths"
tail -n 2 "$work/clean.out" | cmp -s - "$work/expected-paths" || {
  echo "the last two lines printed are not the paths of the .deb and the archive, but:"
  tail -n 2 "$work/clean.out"
  exit 1
}
[ -f "$archive" ] || { echo "no $archive"; exit 1; }
mkdir "$work/unpacked"
tar -xJf "$archive" -C "$work/unpacked"
[ "$(ls -A "$work/unpacked")" = "zarvo-$version" ] ||
  { echo "the archive holds more than one folder zarvo-$version:"; ls -A "$work/unpacked"; exit 1; }
unpacked=$work/unpacked/zarvo-$version
# Every file of the commit, links as links, and nothing else.
diff -r --no-dereference --exclude=.git --exclude=build-package "$tree" "$unpacked" >"$work/diff" ||
  { echo "the archive is not the committed tree:"; head -n 40 "$work/diff"; exit 1; }
# What the copyright file says of the archive and of the corresponding
# source in it holds: it names the archive as the script names it, and each
# GPL-3 and LGPL-3 source it lists is in the archive.
copyright=$unpacked/packaging/debian/copyright
grep -qF 'zarvo_<version>.tar.xz' "$copyright" ||
  { echo "the copyright file does not name the archive zarvo_<version>.tar.xz"; exit 1; }
sources=$(grep -oE '(grammars|themes)/[a-z0-9-]+\.json' "$copyright" | sort -u)
[ -n "$sources" ] || { echo "the copyright file lists no grammar or theme source"; exit 1; }
for file in CMakeLists.txt lib/textmate/data/sources/README.md $(printf '%s\n' "$sources" |
  sed 's|^|lib/textmate/data/sources/|'); do
  [ -f "$unpacked/$file" ] || { echo "the archive has no $file"; exit 1; }
done

# What the refusal counts as an uncommitted change, and what not. Each row:
# its name, the change made to the committed tree, the build folder it
# packages into ("-" for the default), and what follows: "builds", or
# "refused" naming the file changed. The tree is set back to its commit
# after each.
while read -r row change dir outcome named; do
  case $change in
    changed) echo '...' >>"$tree/README.md" ;;
    staged) echo '...' >>"$tree/README.md" && git add README.md ;;
    untracked) echo notes >"$tree/notes.txt" ;;
    ignored) mkdir -p "$tree/.cache" && echo notes >"$tree/.cache/notes.txt" ;;
  esac
  set --
  if [ "$dir" != - ]; then
    set -- "$dir"
    # A build folder of the tree's own that git does not ignore is no change
    # of the tree: the second run meets the folder the first one made.
    package "$row-first" "$dir"
  fi
  if run "$row" "$@"; then
    [ "$outcome" = builds ] || { echo "$row: a tree with uncommitted changes was packaged"; exit 1; }
    # Made from the commit, not from the files that lie in the tree.
    ! tar -tJf "$(tail -n 1 "$work/$row.out")" | grep -qxF "zarvo-$version/.cache/notes.txt" ||
      { echo "$row: the archive holds a file that no commit holds"; exit 1; }
  else
    [ "$outcome" = refused ] || { echo "$row: refused:"; cat "$work/$row.err"; exit 1; }
    grep -qF 'uncommitted changes' "$work/$row.err" && grep -qF "$named" "$work/$row.err" ||
      { echo "$row: not refused for $named:"; cat "$work/$row.err"; exit 1; }
    [ ! -e "$work/calls" ] || { echo "$row: refused only after building:"; cat "$work/calls"; exit 1; }
  fi
  git reset -q --hard
  git clean -q -fd
done <<'ROWS'
changed changed - refused README.md
staged staged - refused README.md
untracked untracked - refused notes.txt
ignored ignored - builds -
own-folder none package-here builds -
ROWS
