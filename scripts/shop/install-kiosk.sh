#!/usr/bin/env bash
# Makes a Debian 12 machine a Lumacraft kiosk, once the station is installed
# (cmake --install ... --prefix PREFIX --strip). Run as root from the
# installed copy (PREFIX/share/lumacraft/install-kiosk.sh):
#   install-kiosk.sh [--user NAME] [--server URL --login NAME] [--dry-run]   (the password is asked)
# It installs what the kiosk session needs (X server, xinit, onboard, udev
# and CUPS), makes the kiosk account, puts the device rules and the kiosk
# service in place, writes the station's configuration when an account is
# given, and starts the kiosk at boot. --dry-run prints the commands.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
prefix="$(cd "$here/../.." && pwd)"
user=lumacraft
server="" login="" password="" dry=0
while [ $# -gt 0 ]; do
  case "$1" in
    --user) user=$2; shift 2 ;;
    --server) server=$2; shift 2 ;;
    --login) login=$2; shift 2 ;;
    --dry-run) dry=1; shift ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "install-kiosk: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
done
run() {
  if [ "$dry" = 1 ]; then
    printf '%q ' "$@"; echo
  else
    "$@"
  fi
}
if [ "$dry" = 0 ] && [ "$(id -u)" -ne 0 ]; then
  echo "install-kiosk: run as root (or with --dry-run)" >&2
  exit 1
fi
[ -x "$prefix/bin/lumacraft" ] || { echo "install-kiosk: no station in $prefix/bin" >&2; exit 1; }

# What the session and the devices need at run time.
run apt-get install -y --no-install-recommends xserver-xorg-core xserver-xorg-input-libinput xinit x11-xserver-utils \
  dbus dbus-user-session onboard cups udev qt6-qpa-plugins libqt6widgets6 libqt6printsupport6 libqt6network6 \
  libqt6bluetooth6 libqt6dbus6 libqt6svg6 libqt6multimedia6 libmtp9 libgphoto2-6 libburn4 libexiv2-27 \
  libturbojpeg0 libraw20 libsodium23 libzip4 libcurl4 fonts-dejavu-core fonts-noto-cjk

# The kiosk account: phones and cameras through plugdev, the X server on its
# own terminal through video and input.
if ! id "$user" >/dev/null 2>&1; then
  run useradd --create-home --shell /bin/bash --groups plugdev,video,input,audio "$user"
else
  run usermod -a -G plugdev,video,input,audio "$user"
fi
home="$(getent passwd "$user" | cut -d: -f6 || true)"
home="${home:-/home/$user}"
cfg="$home/Lumacraft/Lumacraft.kvcfg"

# Devices: the rule names the account the sticks are mounted for.
run sh -c "sed 's/^\\(.*--owner=\\)[^ ]*/\\1$user/' '$here/70-lumacraft-devices.rules' > /etc/udev/rules.d/70-lumacraft-devices.rules"
run udevadm control --reload
run mkdir -p /media/lumacraft

# File types for every account, and the station's own for the kiosk's.
run update-mime-database "$prefix/share/mime"
[ -d "$prefix/share/applications" ] && run update-desktop-database "$prefix/share/applications" || true

# The configuration, when an account is given; else the technician writes
# it later with lc_station_config (see its --help).
# The password is read from the terminal (or standard input), never taken
# from the command line, where every account of the machine could read it.
if [ -n "$login" ]; then
  [ -n "$server" ] || { echo "install-kiosk: --login needs --server" >&2; exit 2; }
  if [ "$dry" = 1 ]; then
    password="***"
  else
    read -rsp "Password of $login: " password
    echo
  fi
  run install -d -o "$user" -g "$user" "$home/Lumacraft"
  if [ "$dry" = 1 ]; then
    echo "runuser -u $user -- $prefix/bin/lc_station_config $cfg ServerUrl=$server Login=$login Password=- AutoLogin=true KVuseMode=Kiosk"
  else
    printf '%s\n' "$password" | runuser -u "$user" -- "$prefix/bin/lc_station_config" "$cfg" \
      "ServerUrl=$server" "Login=$login" Password=- AutoLogin=true KVuseMode=Kiosk
  fi
fi

# The service, with the account and its configuration.
run sh -c "sed -e 's|^User=.*|User=$user|' -e 's|^Environment=LUMACRAFT_CONFIG=.*|Environment=LUMACRAFT_CONFIG=$cfg|' \
  '$here/lumacraft-kiosk.service' > /etc/systemd/system/lumacraft-kiosk.service"
run systemctl daemon-reload
run systemctl enable lumacraft-kiosk.service
run systemctl set-default graphical.target
echo "install-kiosk: done; the kiosk starts at the next boot (or: systemctl start lumacraft-kiosk)"
