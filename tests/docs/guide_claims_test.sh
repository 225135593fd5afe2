#!/bin/sh
# What the guide says the program refuses, and where it puts a listing's
# later pages, tried on small variants of the guide's own example sites:
# each refusal must fail the build with the message the guide quotes, and
# the guide must quote it as the program prints it. A quote may be wrapped
# over lines of the guide's Markdown, so the guide is read with its lines
# joined.
# Usage: guide_claims_test.sh ZARVO SOURCE_DIR WORK_DIR
set -eu
zarvo=$1 source=$2 work=$3
examples=$source/docs/examples
rm -rf "$work"
mkdir -p "$work"

case=
fail() {
  echo "$case: $1"
  [ ! -f "$work/$case.log" ] || cat "$work/$case.log"
  exit 1
}

# A copy of the example site $1 as the case's site, in $site.
site_from() {
  site=$work/$case
  cp -r "$examples/$1" "$site"
}

# `guide_quotes DOC TEXT`: the page DOC below docs/ holds TEXT.
guide_quotes() {
  tr '\n' ' ' <"$source/docs/$1" | tr -s ' ' | grep -qF -- "$2" ||
    fail "docs/$1 does not say: $2"
}

# `refused DOC MESSAGE`: the case's site fails to build, with MESSAGE among
# what it prints, and DOC quotes MESSAGE.
refused() {
  if "$zarvo" --root "$site" >"$work/$case.log" 2>&1; then
    fail "the build passed, where docs/$1 says it fails"
  fi
  grep -qF -- "$2" "$work/$case.log" || fail "the build failed without saying: $2"
  guide_quotes "$1" "$2"
}

builds() {
  "$zarvo" --root "$site" >"$work/$case.log" 2>&1 || fail "the build failed"
}

has() {
  grep -qF -- "$2" "$site/public/$1" || fail "$1 does not show: $2"
}

# The renderer profile of the guide's example, written again with its name
# and what differs.
profile() {
  printf '\n[renderers.%s]\nprotocol = "%s"\nprogram = "/bin/sh"\ntimeout_seconds = 10\ncache_identity = "x"\ninputs = ["body"]\nresult = "html"\n%s\n' \
    "$1" "$2" "${3-}" >>"$site/zarvo.toml"
}

case=workspace-without-input-extension
site_from minimal
profile latex workspace 'block.arguments = ["{input_file}", "{output_file}"]'
refused renderers.md 'workspace renderer profile latex accepts "body" and must declare input_extension'

case=profile-without-placement
site_from minimal
profile shout stream
refused reference/configuration.md 'renderer profile shout must declare an inline or block placement variant'

# A page, or a directory file, that names the kit's template itself; a
# site's copy of it under templates/kit/ is refused on its own.
case=page-names-kit-template
site_from kit
sed -i 's|^template = .*|template = "kit/notes/page.html"|' "$site/content/en/index.page"
refused kits.md 'template kit/notes/page.html was not found'

case=directory-names-kit-template
site_from kit
sed -i '/^template = /d' "$site/content/en/index.page"
printf '[pages]\ntemplate = "kit/notes/page.html"\n' >"$site/content/en/_directory.toml"
refused kits.md 'template kit/notes/page.html was not found'
guide_quotes kits.md 'under `[pages]` in a directory file'

case=site-copy-of-kit-template
site_from kit
mkdir -p "$site/templates/kit/notes"
cp "$site/kits/notes/templates/page.html" "$site/templates/kit/notes/page.html"
refused kits.md 'root template templates/kit/notes/page.html is inside the reserved kit namespace'

# A private asset of the kit, by the ID the guide gives it: the kit's
# template reaches it and it is published at that path; the site's own
# template and Markdown do not reach it.
private_asset='kit/notes/assets/icons/pen.svg'
kit_asset_site() {
  site_from kit
  mkdir -p "$site/kits/notes/assets/icons"
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>\n' \
    >"$site/kits/notes/assets/icons/pen.svg"
}
guide_quotes kits.md "\`kits/notes/assets/icons/pen.svg\` is \`$private_asset\`"

case=kit-template-reaches-private-asset
kit_asset_site
sed -i "s|<footer>|<footer>{% set pen = asset(id=\"$private_asset\") %}<img src=\"{{ pen.relative_url }}\" alt=\"\">|" \
  "$site/kits/notes/templates/page.html"
builds
has index.html "<img src=\"./$private_asset\" alt=\"\">"
test -f "$site/public/$private_asset" || fail "$private_asset is not published"
guide_quotes kits.md "\`asset(id=\"$private_asset\")\`"

case=site-template-names-private-asset
kit_asset_site
sed -i "s|{% endblock %}|{% set pen = asset(id=\"$private_asset\") %}{{ pen.url }}{% endblock %}|" "$site/templates/page.html"
refused kits.md "asset $private_asset is private to its kit; only kit templates can address it"

case=markdown-links-private-asset
kit_asset_site
echo "![pen](asset:$private_asset)" >>"$site/content/en/index.md"
refused kits.md "asset $private_asset is private to its kit; only kit templates can address it"

# The later pages of a listing: below the folder of an index page, below a
# folder named after any other page, with the page's segment and suffix.
case=listing-pages
site_from collections
sed -i 's/per_page = 10/per_page = 1/' "$site/content/en/notes/index.page"
printf 'template = "notes.html"\ntitle = "News"\npagination = { collection = "notes", per_page = 1 }\n' \
  >"$site/content/en/news.page"
printf 'template = "notes.html"\ntitle = "Feed"\nsuffix = "xml"\npagination = { collection = "notes", per_page = 1, segment = "seite" }\n' \
  >"$site/content/en/feed.page"
builds
has notes/index.html '>Bread</a>'
has notes/page/2.html '>Cheese</a>'
has news.html '>Bread</a>'
has news/page/2.html '>Cheese</a>'
has feed.xml '>Bread</a>'
has feed/seite/2.xml '>Cheese</a>'
guide_quotes reference/page-files.md '`<segment>/<n>.<suffix>`'
guide_quotes reference/page-files.md '`blog/index.page` gives `blog/index.html`, `blog/page/2.html`'
guide_quotes reference/page-files.md '`news.page` gives `news.html`, `news/page/2.html`'
