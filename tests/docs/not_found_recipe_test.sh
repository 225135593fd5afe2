#!/bin/sh
# The 404 recipe of the site functions' guide, followed on the starter site
# of Getting started: its page file and templates, as the recipe's example
# site has them, copied into a copy of the starter, with and without a
# sitemap. The recipe's page file carries `sitemap = false`, which the guide
# says a site with [sitemap] adds and a site without one leaves out; each
# case builds the starter with or without the table and the line, and
# checks what the guide says follows.
# Usage: not_found_recipe_test.sh ZARVO SOURCE_DIR WORK_DIR
set -eu
zarvo=$1 source=$2 work=$3
starter=$source/docs/examples/minimal
recipe=$source/docs/examples/not-found
rm -rf "$work"
mkdir -p "$work"
grep -qxF 'sitemap = false' "$recipe/content/en/404.page" ||
  { echo "the recipe's page file has no line 'sitemap = false'"; exit 1; }

fail() {
  echo "$case: $1"
  [ ! -f "$work/$case.log" ] || cat "$work/$case.log"
  exit 1
}
has() {
  grep -qF -- "$2" "$site/public/$1" || fail "$1 does not show: $2"
}

# case, whether zarvo.toml has [sitemap], whether the page file has the
# line, and what follows: "lists" or "omits" 404.html in the sitemap, "no
# sitemap", or "refused".
while read -r case table line outcome; do
  site=$work/$case
  cp -r "$starter" "$site"
  mkdir -p "$site/content/en/guide"
  cp "$recipe/templates/404.html" "$recipe/templates/base.html" "$site/templates/"
  if [ "$line" = with-line ]; then
    cp "$recipe/content/en/404.page" "$site/content/en/404.page"
  else
    grep -vxF 'sitemap = false' "$recipe/content/en/404.page" >"$site/content/en/404.page"
  fi
  # The recipe's layout links to a guide page, which the starter gets in its
  # own way: a page of its one template, with a Markdown body.
  printf 'template = "page.html"\ntitle = "Install"\ncontent.body = "install.md"\n' \
    >"$site/content/en/guide/install.page"
  echo 'Unpack it.' >"$site/content/en/guide/install.md"
  if [ "$table" = sitemap ]; then
    printf '\n[site]\norigin = "https://example.org"\n\n[sitemap]\n' >>"$site/zarvo.toml"
  fi

  if ! "$zarvo" --root "$site" >"$work/$case.log" 2>&1; then
    [ "$outcome" = refused ] || fail "the build failed"
    grep -qF 'field `sitemap` on a page requires [sitemap] in zarvo.toml' "$work/$case.log" ||
      fail "the build failed for another reason than the guide gives"
    continue
  fi
  [ "$outcome" != refused ] || fail "the build passed, where the guide says it fails"
  has 404.html '<h1>Page not found</h1>'
  has 404.html '<link rel="stylesheet" href="/assets/style.css">'
  has 404.html '<a href="/guide/install.html">Install</a>'
  case $outcome in
    "no-sitemap")
      [ ! -e "$site/public/sitemap.xml" ] || fail "a site without [sitemap] has a sitemap" ;;
    lists)
      has sitemap.xml 'https://example.org/404.html' ;;
    omits)
      has sitemap.xml 'https://example.org/guide/install.html'
      ! grep -qF '404.html' "$site/public/sitemap.xml" || fail "the sitemap lists 404.html" ;;
  esac
done <<'CASES'
starter no-sitemap without-line no-sitemap
starter-with-line no-sitemap with-line refused
sitemap sitemap with-line omits
sitemap-without-line sitemap without-line lists
CASES
