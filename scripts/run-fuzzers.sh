#!/usr/bin/env bash
# Runs every fuzz target of a build for a bounded time on its corpus, then
# replays the kept crash inputs as regressions. The targets run side by side
# (one per core): each is single-threaded, and one after the other they were
# minutes of the CI's time.
set -euo pipefail
build=$1
seconds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

fuzz_one() {
  local bin=$1 name corpus regress work
  name=$(basename "$bin")
  corpus="$root/fuzz/corpus/$name"
  regress="$root/fuzz/regressions/$name"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  if [ -d "$regress" ] && [ -n "$(ls -A "$regress")" ]; then
    "$bin" "$regress"/* || { rm -rf "$work"; return 1; }
  fi
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$work" || { rm -rf "$work"; return 1; }
  rm -rf "$work"
}

for bin in "$build"/fuzz/*_fuzz; do
  [ -x "$bin" ] || continue
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  name=$(basename "$bin")
  { rc=0; fuzz_one "$bin" > "$logs/$name.log" 2>&1 || rc=$?; echo "$rc" > "$logs/$name.rc"; } &
done
wait

failed=0
for rcfile in "$logs"/*.rc; do
  [ -e "$rcfile" ] || continue
  name=$(basename "$rcfile" .rc)
  if [ "$(cat "$rcfile")" = 0 ]; then
    echo "== $name: $(grep -aE '^Done [0-9]+ runs' "$logs/$name.log" | tail -n 1)"
  else
    echo "== $name FAILED:"
    tail -n 60 "$logs/$name.log"
    failed=1
  fi
done
exit $failed
