#!/usr/bin/env bash
# Runs a command with the user's folders (HOME and the XDG folders) inside a
# folder of its own, so that a station started by it leaves the user's own
# untouched. --fresh empties the folder first.
#   bash scripts/station-in-folder.sh [--fresh] <folder> <command> [args...]
set -euo pipefail
if [ "${1:-}" = "--fresh" ]; then
  shift
  rm -rf "$1"
fi
root="$1"
shift
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/runtime" "$root/station"
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
       XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" TMPDIR="$root/home"
exec "$@"
