#!/usr/bin/env bash
# Installs a build into a temporary prefix as a shop would (stripped), and
# starts the installed station offscreen, on a folder of its own, until its
# connection step shows; then it checks the shop's files are in place.
#   check-install.sh <build folder>
set -euo pipefail
build="$(realpath "$1")"
src="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d -t lumacraft-install.XXXXXX)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log"

fail() { echo "check-install: $*" >&2; exit 1; }
for f in bin/lumacraft bin/labsim bin/lc_station_config share/applications/lumacraft.desktop \
         share/mime/packages/lumacraft.xml share/lumacraft/kiosk-session.sh share/lumacraft/install-kiosk.sh \
         share/lumacraft/lumacraft-kiosk.service share/lumacraft/70-lumacraft-devices.rules; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
for b in lumacraft labsim lc_station_config; do
  if readelf -S "$prefix/bin/$b" | grep -q '\.symtab'; then fail "$b is not stripped"; fi
done
grep -q "^Exec=$prefix/bin/lumacraft\$" "$prefix/share/applications/lumacraft.desktop" || fail "the desktop entry names another program"
grep -q "$prefix/bin/lumacraft" "$prefix/share/lumacraft/kiosk-session.sh" || fail "the session names another program"
grep -q "^ExecStart=$prefix/share/lumacraft/kiosk-session.sh\$" "$prefix/share/lumacraft/lumacraft-kiosk.service" \
  || fail "the service names another session"
bash -n "$prefix/share/lumacraft/kiosk-session.sh"
bash "$prefix/share/lumacraft/install-kiosk.sh" --dry-run >"$work/dry-run.log" || fail "install-kiosk.sh --dry-run failed"

# The installed station, away from the build and the sources.
station="$work/station"
cfg="$station/station/Lumacraft.kvcfg"
in_folder=(bash "$prefix/share/lumacraft/station-in-folder.sh" "$station")
"${in_folder[@]}" "$prefix/bin/lc_station_config" "$cfg" ServerUrl=http://127.0.0.1:9/ AutoLogin=false LogFileLevel=0
cd "$work"
out=$("${in_folder[@]}" env QT_QPA_PLATFORM=offscreen "$prefix/bin/lumacraft" "cfg=$cfg" "screenshot=$work/shot.png" 2>&1) \
  || fail "the installed station failed: $out"
[ -s "$work/shot.png" ] || fail "no screenshot of the connection step: $out"
grep -rq "Lumacraft stopping (" "$station/station/Logs" || fail "no stop line in the station's log"
echo "check-install: the installed station reached its connection step ($prefix)"
