#!/usr/bin/env bash
# Runs the station against the laboratory simulator, on a fresh Debian 12
# machine as on a developer's: installs what is missing, builds, starts
# labsim on a fresh copy of the demonstration shop on a free port, and starts
# the station connected to it with its configuration and user folders in a
# temporary folder (the user's own are left untouched). The station logs in
# by itself as the demonstration shop's kiosk ("shop-kiosk"/"demo"), a real
# kiosk: full screen from the start, the idle turn-over, the kiosk's steps.
# The demonstration shop offers every language the station has built in; the
# station's folder holds demonstration pictures and a shop gallery (a few of
# the kept road's pictures), and its configuration names the Wi-Fi and the
# Bluetooth receiver the phone guidance shows.
# With a display the window opens, and closing it (or Ctrl+C here) ends
# everything; without one the station runs under Xvfb and a screenshot of
# the kiosk's home step, or of a popup that stays open (the privacy policy
# of a customer-mode account; the output names it), is saved, checked against
# what the window paints.
# The station's log is kept in build/default/run-station-logs/ (the last
# run's path is printed at the end).
#   bash scripts/run-station.sh [options] [screenshot.png] [-- station arguments...]
#   --dev         the station in the developer mode (the macro recorder, Ctrl+K;
#                 macro=<file> replays only in it)
#   --card-kiosk  log in as the shop's card-paying kiosk ("card-kiosk"/"demo")
#   --road        replay the kept customer's road: --dev --card-kiosk, labsim's
#                 payment pages accepting by themselves, and
#                 macro=app/testsupport/roads/customer_road.kzmc
#   --login NAME  log in with another account of the demonstration shop
#                 (password "demo"), e.g. "kiosk", a customer-mode station
#   --no-build    use the programs already built (install and build nothing)
#   --dry-run     print what would run, install, build and start nothing
# The arguments after -- go to the station as they are (macro=<file>,
# order=<file>). Given the kept road's macro, its generated files are copied
# where the replay compares them ("road/reference" in the order archive).
# With station arguments and no display the station runs under Xvfb without
# the screenshot, until it ends or Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."
src="$(pwd -P)"

road_macro="$src/app/testsupport/roads/customer_road.kzmc"
road_group="$src/app/testsupport/roads/customer_road"
dry=0 dev=0 build=1 login=shop-kiosk payment=none shot=""
station_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --dev) dev=1; shift ;;
    --card-kiosk) login=card-kiosk; shift ;;
    --road) dev=1; login=card-kiosk; payment=accept; station_args+=("macro=$road_macro"); shift ;;
    --login) [ $# -ge 2 ] || { echo "run-station: --login needs an account" >&2; exit 2; }
      login=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    --dry-run) dry=1; shift ;;
    --) shift; station_args+=("$@"); break ;;
    -h|--help) sed -n '2,35p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "run-station: unknown option $1 (see --help)" >&2; exit 2 ;;
    *)
      if [ -n "$shot" ]; then
        echo "run-station: one screenshot only; station arguments go after -- (see --help)" >&2
        exit 2
      fi
      shot=$1; shift ;;
  esac
done
# The replay of the kept road compares what it generates with the kept group.
road_reference=0
for arg in ${station_args[@]+"${station_args[@]}"}; do
  case "$arg" in
    macro=*) [ "$(realpath -m "${arg#macro=}")" = "$road_macro" ] && road_reference=1 ;;
  esac
done
run() {
  if [ "$dry" = 1 ]; then
    printf '%q ' "$@"; echo
  else
    "$@"
  fi
}

if [ "$dry" = 1 ]; then
  bin="$src/build/default"
  work="$(mktemp -d -u -t lumacraft-run.XXXXXX)"
  port="PORT"
  echo "run-station: dry run, nothing is started"
  run "$bin/tools/labsim/labsim" --root "$work/lab/root" --shop "$work/lab/shop" --port 0 --payment "$payment" \
    --languages all
else
  if [ "$build" = 1 ]; then
    bash scripts/setup.sh
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$src")}"
    cmake --preset default >/dev/null
    cmake --build --preset default -j "${LC_JOBS:-6}" --target lumacraft labsim lc_station_config
  fi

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
  "$bin/tools/labsim/labsim" --root "$work/lab/root" --shop "$work/lab/shop" --port 0 \
    --payment "$payment" --languages all >"$work/lab/port" 2>"$work/lab/log" &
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
fi

cfg="$work/station/station/Lumacraft.kvcfg"
in_folder=(bash "$src/scripts/station-in-folder.sh" "$work/station")
dev_mode=false
[ "$dev" = 1 ] && dev_mode=true
run "${in_folder[@]}" "$bin/app/lc_station_config" "$cfg" "ServerUrl=http://127.0.0.1:$port/" \
  "Login=$login" Password=demo AutoLogin=true KVuseMode=Kiosk LogFileLevel=0 "DevMode=$dev_mode" \
  "WifiNetworkName=Lumacraft Demo" WifiNetworkPassword=demo-photos \
  BluetoothMode=BluetoothExtern "BluetoothDeviceId=Lumacraft Demo" BluetoothDevicePwd=0000
# The pictures a newcomer orders from without a stick: the demonstration
# pictures and the shop's gallery, beside the configuration.
stick_pictures=("$src/app/testsupport/roads/customer_road_stick/DCIM/"IMG_1*.jpg)
run mkdir -p "$(dirname "$cfg")/Demo Pictures" "$(dirname "$cfg")/Shop Pictures"
run cp "${stick_pictures[@]:0:8}" "$(dirname "$cfg")/Demo Pictures/"
run cp "${stick_pictures[@]:8:6}" "$(dirname "$cfg")/Shop Pictures/"
if [ "$road_reference" = 1 ]; then
  reference="$work/station/station/Order Archive/road/reference"
  run mkdir -p "$reference"
  run cp -r "$road_group/." "$reference/"
  echo "run-station: the road waits at its USB step for a removable USB stick holding its pictures"
fi
station=("$bin/app/lumacraft" "cfg=$cfg" ${station_args[@]+"${station_args[@]}"})
if [ "$dry" = 1 ]; then
  run "${in_folder[@]}" "${station[@]}"
  exit 0
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "$shot" ]; then
  echo "run-station: starting the kiosk full screen on this display (Ctrl+C here stops it)"
  "${in_folder[@]}" "${station[@]}" || true
elif [ "${#station_args[@]}" -gt 0 ] && [ -z "$shot" ]; then
  echo "run-station: no display, running the station under Xvfb (Ctrl+C here stops it)"
  "${in_folder[@]}" xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb "${station[@]}" || true
else
  out="$(realpath -m "${shot:-build/default/screenshots/station-start.png}")"
  mkdir -p "$(dirname "$out")"
  echo "run-station: no display, running the station under Xvfb; the screenshot goes to $out"
  # A bare X server as a kiosk has it; the keyboard gets its own session bus.
  "${in_folder[@]}" xvfb-run -a -s "-screen 0 1280x800x24" \
    env QT_QPA_PLATFORM=xcb "${station[@]}" "screenshot=$out" \
    "screenshot-page=TabItem_1000homeProducts" verify
  echo "run-station: screenshot saved: $out"
fi
echo "run-station: station stopped"
