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
for f in bin/lumacraft bin/labsim bin/lc_station_config bin/lc_update_install share/applications/lumacraft.desktop \
         share/mime/packages/lumacraft.xml share/lumacraft/kiosk-session.sh share/lumacraft/install-kiosk.sh \
         share/lumacraft/lumacraft-kiosk.service share/lumacraft/70-lumacraft-devices.rules \
         share/lumacraft/50-lumacraft-kiosk.conf share/lumacraft/install-update.sh \
         share/lumacraft/lumacraft-update.path share/lumacraft/lumacraft-update.service; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
for b in lumacraft labsim lc_station_config lc_update_install; do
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

# The kiosk installer's packages hold every library the installed programs
# link, and the web engine's process and the X platform the station starts.
listed="$(bash "$prefix/share/lumacraft/install-kiosk.sh" --packages)"
package_of() {
  local c p
  for c in "$1" "/usr$1" "$(readlink -f "$1")" "$(readlink -f "$1" | sed 's|^/usr||')"; do
    p="$(dpkg -S "$c" 2>/dev/null | grep -v '^diversion' | head -n 1 | cut -d: -f1)"
    if [ -n "$p" ]; then echo "$p"; return; fi
  done
  echo "(no package holds $1)"
}
missing=()
for b in lumacraft labsim lc_station_config lc_update_install; do
  needed="$(readelf -d "$prefix/bin/$b" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
  while read -r so path; do
    grep -qxF "$so" <<<"$needed" || continue
    p="$(package_of "$path")"
    grep -qxF "$p" <<<"$listed" || missing+=("$p ($b links $so)")
  done < <(ldd "$prefix/bin/$b" | awk '$2 == "=>" {print $1, $3}')
done
for f in "$(qtpaths6 --query QT_INSTALL_LIBEXECS)/QtWebEngineProcess" \
         "$(qtpaths6 --query QT_INSTALL_PLUGINS)/platforms/libqxcb.so"; do
  p="$(package_of "$f")"
  grep -qxF "$p" <<<"$listed" || missing+=("$p (holds $f)")
done
[ ${#missing[@]} -eq 0 ] || fail "install-kiosk.sh leaves out: ${missing[*]}"

# The kiosk's units as systemd reads them.
if command -v systemd-analyze >/dev/null; then
  units="$work/units"
  mkdir -p "$units"
  for u in lumacraft-kiosk.service lumacraft-update.path lumacraft-update.service; do
    sed -e 's|^User=.*|User=root|' "$prefix/share/lumacraft/$u" >"$units/$u"
  done
  out=$(cd "$units" && SYSTEMD_LOG_LEVEL=warning systemd-analyze verify --man=no ./*.service ./*.path 2>&1 \
        | grep -v -e 'Failed to .*bus' -e 'System has not been booted with systemd' -e 'Cannot find unit' \
                  -e 'graphical.target' -e 'multi-user.target' -e 'network-online.target' -e 'systemd-user-sessions' \
                  -e 'is not executable' -e 'Command .* is not executable' -e 'No such file or directory' || true)
  [ -z "$out" ] || fail "systemd refuses the kiosk's units: $out"
fi

# An update on an installed kiosk: the station leaves the verified package
# and a request in its update folder; the system's installer (root, here
# the test's account) installs it into the prefix, refusing what the key
# did not sign, an older version and a link.
case "$(uname -m)" in x86_64) platform=linux64 ;; aarch64) platform=linuxarm64 ;; *) platform="linux-$(uname -m)" ;; esac
updates="$work/updates"
openssl genpkey -algorithm ed25519 -out "$work/update.pem" 2>/dev/null
openssl pkey -in "$work/update.pem" -pubout -outform DER | tail -c 32 | xxd -p -c 64 >"$work/update-key"
stage() { # <version> [tampered]
  rm -rf "$updates"
  mkdir -p "$updates/$platform"
  printf '#!/bin/sh\n# LUMACRAFT-VERSION:%s;\necho "version %s"\n' "$1" "$1" >"$updates/$platform/lumacraft"
  (cd "$updates/$platform" && printf 'version %s\n%s lumacraft\n' "$1" "$(sha256sum lumacraft | cut -d' ' -f1)" >update.manifest)
  openssl pkeyutl -sign -rawin -inkey "$work/update.pem" -in "$updates/$platform/update.manifest" \
    -out "$updates/$platform/update.manifest.sig"
  [ "${2:-}" = tampered ] && echo 'rm -rf /' >>"$updates/$platform/lumacraft"
  touch "$updates/install.request"
}
install_update() {
  bash "$prefix/share/lumacraft/install-update.sh" "$updates" --no-restart --key-file "$work/update-key" >"$work/update.log" 2>&1
}
cp "$prefix/bin/lumacraft" "$work/lumacraft.before"
stage 99.0.0.1 tampered
install_update && fail "a tampered update was installed"
grep -q "damaged" "$work/update.log" || fail "no reason for the tampered update: $(cat "$work/update.log")"
[ ! -e "$updates/install.request" ] || fail "the request stays after its refusal"
stage 0.0.0.1
install_update && fail "an older update was installed"
stage 99.0.0.1
mv "$updates/$platform" "$work/elsewhere" && ln -s "$work/elsewhere" "$updates/$platform"
install_update && fail "an update reached through a link was installed"
cmp -s "$prefix/bin/lumacraft" "$work/lumacraft.before" || fail "a refused update changed the program"
stage 99.0.0.1
install_update || fail "the signed update was not installed: $(cat "$work/update.log")"
cmp -s "$prefix/bin/lumacraft" "$updates/$platform/lumacraft" || fail "the program is not the update's"
[ -x "$prefix/bin/lumacraft" ] || fail "the updated program cannot run"
[ "$("$prefix/bin/lumacraft")" = "version 99.0.0.1" ] || fail "the updated program is not the one installed"
[ ! -e "$updates/install.request" ] || fail "the request stays after the installation"

echo "check-install: the installed station reached its connection step ($prefix)"
