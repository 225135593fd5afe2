#!/bin/sh
# The link check of the installed documentation must be able to fail: a tree
# whose links all resolve passes, and each kind of broken link fails it,
# named with its page and line.
# Usage: doc_links_test.sh WORK_DIR
set -eu
check=$(dirname "$0")/check_doc_links.py
work=$1
rm -rf "$work"
mkdir -p "$work/docs/examples/site/content/en" "$work/examples/blog"
touch "$work/docs/examples/site/zarvo.toml"
# A site's own Markdown links into the site it builds, not to files beside it.
echo '[a post](blog/elsewhere.md)' >"$work/docs/examples/site/content/en/index.md"
cat >"$work/README.md" <<'PAGE'
# Project

[The guide](docs/guide.md), [its start](docs/guide.md#a-first-site),
[the blog](examples/blog) and [news](https://example.org/missing.md).
`[code](missing.md)`

```md
[fenced](missing.md)
```
PAGE
cat >"$work/docs/guide.md" <<'PAGE'
# Guide

## A first `site`

[Back](../README.md#project), [here](#a-first-site), [the site](examples/site).
PAGE
python3 "$check" "$work" || { echo "a tree whose links resolve failed the check"; exit 1; }

for link in 'missing.md' 'guide.md#no-such-heading' '../../outside.md' 'examples/none'; do
  echo "[broken]($link)" >>"$work/docs/guide.md"
  if python3 "$check" "$work" >"$work/report"; then
    echo "the broken link $link passed the check"
    exit 1
  fi
  grep -qF "docs/guide.md:6: $link" "$work/report" || { echo "the report does not name $link:"; cat "$work/report"; exit 1; }
  sed -i '$d' "$work/docs/guide.md"
done
