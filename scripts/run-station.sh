#!/usr/bin/env bash
# Runs the station against the laboratory simulator, on a fresh Debian 12
# machine as on a developer's: installs what is missing, builds, starts
# labsim on a fresh copy of the demonstration shop on a free port, and starts
# the station connected to it with its configuration and user folders in a
# temporary folder (the user's own are left untouched). The station logs in
# by itself as the demonstration shop's kiosk ("shop-kiosk"/"demo"), a real
# kiosk: full screen from the start, the idle turn-over, the kiosk's steps.
# With a display the window opens, and closing it (or Ctrl+C here) ends
# everything; without one the station runs under Xvfb and a screenshot of
# the kiosk's home step is saved, checked against what the window paints.
# The station's log is kept in build/default/run-station-logs/ (the last
# run's path is printed at the end).
#   bash scripts/run-station.sh [screenshot.png]
set -euo pipefail
cd "$(dirname "$0")/.."
src="$(pwd)"

bash scripts/setup.sh
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$src")}"
cmake --preset default >/dev/null
cmake --build --preset default -j "${LC_JOBS:-6}" --target lumacraft labsim lc_station_config

bin="$src/build/default"
work="$(mktemp -d -t lumacraft-run.XXXXXX)"
logs="$bin/run-station-logs/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$logs"
labsim_pid=""
cleanup() {
  if [ -n "$labsim_pid" ] && kill -0 "$labsim_pid" 2>/dev/null; then
    kill "$labsim_pid" 2>/dev/null || true
    wait "$labsim_pid" 2>/dev/null || true
  fi
  # The station's log and the simulator's stay; the rest of the run goes.
  if [ -d "$work/station/station/Logs" ]; then
    cp -r "$work/station/station/Logs/." "$logs/" 2>/dev/null || true
  fi
  [ -f "$work/lab/log" ] && cp "$work/lab/log" "$logs/labsim.log" 2>/dev/null || true
  echo "run-station: the station's log is in $logs"
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/lab/root" "$work/lab/shop"
"$bin/tools/labsim/labsim" --root "$work/lab/root" --shop "$work/lab/shop" --port 0 >"$work/lab/port" 2>"$work/lab/log" &
labsim_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/lab/port" ] && break
  if ! kill -0 "$labsim_pid" 2>/dev/null; then
    echo "run-station: labsim did not start:" >&2
    cat "$work/lab/log" >&2
    exit 1
  fi
  sleep 0.1
done
port="$(head -n1 "$work/lab/port")"
[ -n "$port" ] || { echo "run-station: labsim printed no port" >&2; exit 1; }
echo "run-station: labsim on 127.0.0.1:$port (demonstration shop in $work/lab/shop)"

cfg="$work/station/station/Lumacraft.kvcfg"
in_folder=(bash "$src/scripts/station-in-folder.sh" "$work/station")
"${in_folder[@]}" "$bin/app/lc_station_config" "$cfg" "ServerUrl=http://127.0.0.1:$port/" \
  Login=shop-kiosk Password=demo AutoLogin=true KVuseMode=Kiosk LogFileLevel=0

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${1:-}" ]; then
  echo "run-station: starting the kiosk full screen on this display (Ctrl+C here stops it)"
  "${in_folder[@]}" "$bin/app/lumacraft" "cfg=$cfg" || true
else
  out="$(realpath -m "${1:-build/default/screenshots/station-start.png}")"
  mkdir -p "$(dirname "$out")"
  echo "run-station: no display, running the station under Xvfb; the screenshot goes to $out"
  # A bare X server as a kiosk has it; the keyboard gets its own session bus.
  "${in_folder[@]}" xvfb-run -a -s "-screen 0 1280x800x24" \
    env QT_QPA_PLATFORM=xcb "$bin/app/lumacraft" "cfg=$cfg" "screenshot=$out" \
    "screenshot-page=TabItem_1000homeProducts" verify
  echo "run-station: screenshot saved: $out"
fi
echo "run-station: station stopped"
