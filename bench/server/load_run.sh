#!/bin/bash
# Load run of the development server, by hand (not part of CI): serves a
# generated site of about 10,000 pages on 127.0.0.1 and hits it from 32
# connections while five rebuilds run (a content file touched, then the
# "Rebuilt site" line awaited), and prints the client's figures, among them
# the count of responses other than 200, which must be zero.
#
# Needs Debian's wrk and apache2-utils (ab), installed by hand.
# Usage: bench/server/load_run.sh ZARVO PORT wrk|ab [SITE]
#   wrk: HTTP/1.1, 120 s, rotating over a sample of the site's pages
#   ab:  HTTP/1.0 with keep-alive, one page, at most 110 s and 3,000,000 requests
set -u
here=$(cd "$(dirname "$0")" && pwd)
zarvo=$(realpath "$1"); port=$2; tool=$3; site=${4:-/tmp/zarvo-load-site}
work=$(mktemp -d)
python3 "$here/make_site.py" "$here/../../examples/blog" "$site" 10000
log=$work/serve.log
cd "$site"
"$zarvo" serve --host 127.0.0.1 --port "$port" > "$log" 2>&1 &
serve=$!
for _ in $(seq 1 600); do grep -q "^Serving" "$log" && break; sleep 0.5; done
grep "^Serving" "$log" || { echo "serve did not start"; cat "$log"; kill $serve; exit 1; }
base=http://127.0.0.1:$port
(cd public && find . -name '*.html' | sed 's|^\.||' | sort | awk 'NR % 37 == 1') > "$work/paths.txt"
rebuilds() {
  sleep 5
  for r in 1 2 3 4 5; do
    before=$(grep -c "Rebuilt site" "$log")
    start=$(date +%s.%N)
    touch "$site/content/en/blog/post00042.md"
    for _ in $(seq 1 1200); do
      [ "$(grep -c "Rebuilt site" "$log")" -gt "$before" ] && break
      sleep 0.1
    done
    echo "rebuild $r: $(echo "$(date +%s.%N) - $start" | bc) s"
  done
}
rebuilds > "$work/rebuilds.txt" &
rb=$!
if [ "$tool" = wrk ]; then
  PATHS_FILE=$work/paths.txt timeout 400 wrk -t 4 -c 32 -d 120s --timeout 10s -s "$here/rotate.lua" "$base/"
else
  timeout 400 ab -q -k -c 32 -t 110 -n 3000000 -s 10 "$base/blog/post00100.html"
fi
wait $rb
cat "$work/rebuilds.txt"
echo "server diagnostics:"; grep -v "^Serving\|Rebuilt site" "$log" | head
kill $serve; wait $serve 2>/dev/null
echo "folders left beside the output:"; ls -a "$site" | grep zarvo- || echo none
rm -rf "$work"
