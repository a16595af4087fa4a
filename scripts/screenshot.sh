#!/usr/bin/env bash
# Runs the sample window of the GUI layer under Xvfb (a real X server, the xcb
# platform of Qt) and saves a screenshot of the whole X screen.
#   bash scripts/screenshot.sh [output.png] [extra sample options...]
#   bash scripts/screenshot.sh build/default/screenshots/gallery-xvfb.png --gallery
set -euo pipefail
cd "$(dirname "$0")/.."

out="${1:-build/default/screenshots/sample-xvfb.png}"
shift || true
out="$(realpath -m "$out")"
mkdir -p "$(dirname "$out")"

cmake --preset default >/dev/null
cmake --build --preset default --target lc_gui_sample >/dev/null

xvfb-run -a -s "-screen 0 1024x640x24" \
  env QT_QPA_PLATFORM=xcb build/default/platform/gui_sample/lc_gui_sample --screenshot "$out" "$@"
echo "screenshot saved: $out"
