#!/usr/bin/env bash
# Installs the update a kiosk's station verified and left in its update
# folder ("<folder>/<platform>/", with "<folder>/install.request" beside it),
# as root: run by lumacraft-update.service when the request appears. The
# package is first copied out of the kiosk account's reach, then verified
# again against the publisher's key (and the one in /etc/lumacraft/update-key,
# if any: never a key the kiosk account could write), then installed over
# the program, and the kiosk restarted.
#   install-update.sh <update folder> [--no-restart] [--key-file FILE]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
prefix="$(cd "$here/../.." && pwd)"
staged="${1:?usage: install-update.sh <update folder> [--no-restart] [--key-file FILE]}"
shift
restart=1 key_file=/etc/lumacraft/update-key
while [ $# -gt 0 ]; do
  case "$1" in
    --no-restart) restart=0; shift ;;
    --key-file) key_file=$2; shift 2 ;;
    *) echo "install-update: unknown argument $1" >&2; exit 2 ;;
  esac
done
case "$(uname -m)" in
  x86_64) platform=linux64 ;;
  aarch64) platform=linuxarm64 ;;
  *) platform="linux-$(uname -m)" ;;
esac
say() { echo "install-update: $*" >&2; }
# No link on the way: the folder is the one the service names.
if [ "$(realpath -e -- "$staged" 2>/dev/null)" != "$staged" ]; then
  say "$staged is not a folder of its own (missing, or reached through a link)"
  exit 1
fi
rm -f -- "$staged/install.request"
package="$staged/$platform"
if [ -L "$package" ] || [ ! -d "$package" ]; then
  say "no update package in $package"
  exit 1
fi
work="$(mktemp -d -t lumacraft-update.XXXXXX)"
trap 'rm -rf "$work"' EXIT
cp -R --no-dereference -- "$package" "$work/package"
key=()
if [ -f "$key_file" ]; then
  key=(--key "$(tr -d '[:space:]' <"$key_file")")
fi
[ "$restart" = 1 ] && systemctl stop lumacraft-kiosk.service
rc=0
"$prefix/bin/lc_update_install" "${key[@]}" "$work/package" "$prefix/bin" || rc=$?
[ "$restart" = 1 ] && systemctl start lumacraft-kiosk.service
exit "$rc"
