#!/usr/bin/env bash
# Runs every fuzz target of a build for a bounded time on its corpus, then
# replays the kept crash inputs as regressions.
set -euo pipefail
build=$1
seconds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
for bin in "$build"/fuzz/*_fuzz; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  corpus="$root/fuzz/corpus/$name"
  regress="$root/fuzz/regressions/$name"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  if [ -d "$regress" ] && [ -n "$(ls -A "$regress")" ]; then
    "$bin" "$regress"/*
  fi
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$work"
  rm -rf "$work"
done
