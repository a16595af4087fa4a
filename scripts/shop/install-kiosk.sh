#!/usr/bin/env bash
# Makes a Debian 12 machine a Lumacraft kiosk, once the station is installed
# (cmake --install ... --prefix PREFIX --strip). Run as root from the
# installed copy (PREFIX/share/lumacraft/install-kiosk.sh):
#   install-kiosk.sh [--user NAME] [--server URL --login NAME] [--dry-run]   (the password is asked)
#   install-kiosk.sh --packages   (the packages it installs, one a line)
# It installs what the station and the kiosk session need (X server, xinit,
# onboard, udev and CUPS), makes the kiosk account (no login shell, only the
# groups the kiosk needs), marks the machine a kiosk, puts the device rules,
# the X server's locks, the kiosk service and the update service in place,
# writes the station's configuration when an account is given, and starts the
# kiosk at boot. --dry-run prints the commands.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
prefix="$(cd "$here/../.." && pwd)"
user=lumacraft
server="" login="" password="" dry=0 packages_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --user) user=$2; shift 2 ;;
    --server) server=$2; shift 2 ;;
    --login) login=$2; shift 2 ;;
    --dry-run) dry=1; shift ;;
    --packages) packages_only=1; shift ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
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
# What the installed programs link (the test of the installed station checks
# the list against them) and what the session and the devices need at run time.
packages=(
  libc6 libstdc++6 libgcc-s1 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6network6
  libqt6bluetooth6 libqt6dbus6 libqt6svg6 libqt6multimedia6 libqt6webenginecore6 libqt6webenginecore6-bin
  libqt6webenginewidgets6 qt6-qpa-plugins libfontconfig1 libxcb1 libudev1 libmtp9 libgphoto2-6 libgphoto2-port12
  libburn4 libisofs6 libisoburn1 libexiv2-27 libturbojpeg0 libraw20 libsodium23 libzip4 libcurl4 libcpp-httplib0.11
  xserver-xorg-core xserver-xorg-input-libinput xinit x11-xserver-utils dbus dbus-user-session onboard cups udev
  fonts-dejavu-core fonts-noto-cjk
)
if [ "$packages_only" = 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
if [ "$dry" = 0 ] && [ "$(id -u)" -ne 0 ]; then
  echo "install-kiosk: run as root (or with --dry-run)" >&2
  exit 1
fi
[ -x "$prefix/bin/lumacraft" ] || { echo "install-kiosk: no station in $prefix/bin" >&2; exit 1; }

run apt-get install -y --no-install-recommends "${packages[@]}"

# The kiosk account: no login shell (nobody logs in as it), and only the
# groups it needs: phones and cameras through plugdev, the X server on its own
# terminal through video and input, the sounds through audio. An existing
# account loses its shell and every other group.
groups=plugdev,video,input,audio
if ! id "$user" >/dev/null 2>&1; then
  run useradd --create-home --shell /usr/sbin/nologin --groups "$groups" "$user"
else
  run usermod --shell /usr/sbin/nologin -G "$groups" "$user"
fi
home="$(getent passwd "$user" | cut -d: -f6 || true)"
home="${home:-/home/$user}"
cfg="$home/Lumacraft/Lumacraft.kvcfg"

# Devices: the rule names the account the sticks are mounted for.
run sh -c "sed 's/^\\(.*--owner=\\)[^ ]*/\\1$user/' '$here/70-lumacraft-devices.rules' > /etc/udev/rules.d/70-lumacraft-devices.rules"
run udevadm control --reload
run mkdir -p /media/lumacraft

# The machine is a kiosk: a setting of the machine, which the station reads
# and its account cannot change.
run install -d -m 0755 -o root -g root /etc/lumacraft
# Only the file's being there counts.
run sh -c "printf '# This machine is a shop kiosk (written by install-kiosk.sh)\\n' > /etc/lumacraft/kiosk"
run chown root:root /etc/lumacraft/kiosk
run chmod 0644 /etc/lumacraft/kiosk

# The kiosk's X server refuses the switch to another terminal and the zap
# key (Ctrl+Alt+Backspace), which would leave the customer at a login.
run install -d -m 0755 /etc/X11/xorg.conf.d
run install -m 0644 "$here/50-lumacraft-kiosk.conf" /etc/X11/xorg.conf.d/50-lumacraft-kiosk.conf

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
  run install -d -m 0700 -o "$user" -g "$user" "$home/Lumacraft"
  if [ "$dry" = 1 ]; then
    echo "runuser -u $user -- $prefix/bin/lc_station_config $cfg ServerUrl=$server Login=$login Password=- AutoLogin=true KVuseMode=Kiosk"
  else
    printf '%s\n' "$password" | runuser -u "$user" -- "$prefix/bin/lc_station_config" "$cfg" \
      "ServerUrl=$server" "Login=$login" Password=- AutoLogin=true KVuseMode=Kiosk
  fi
fi

# The service, with the account, its home (the only one it sees, and with
# the sticks' folder the only places it writes) and its configuration.
run sh -c "sed -e 's|^User=.*|User=$user|' -e 's|^Environment=LUMACRAFT_CONFIG=.*|Environment=LUMACRAFT_CONFIG=$cfg|' \
  -e 's|^BindPaths=.*|BindPaths=$home|' -e 's|^ReadWritePaths=.*|ReadWritePaths=$home -/media/lumacraft|' \
  '$here/lumacraft-kiosk.service' > /etc/systemd/system/lumacraft-kiosk.service"

# Updates: the station cannot write the program's folder; it verifies a new
# version and leaves it in its update folder with a request beside it, which
# starts the update service (as root): it takes the package out of the
# account's reach, verifies it again, installs it and restarts the kiosk.
updates="$(dirname "$cfg")/Temp/Update install"
for unit in lumacraft-update.path lumacraft-update.service; do
  run sh -c "sed -e 's|^PathExists=.*|PathExists=$updates/install.request|' \
    -e 's|^ExecStart=.*|ExecStart=$here/install-update.sh \"$updates\"|' \
    '$here/$unit' > /etc/systemd/system/$unit"
done
run systemctl daemon-reload
run systemctl enable lumacraft-kiosk.service lumacraft-update.path
run systemctl set-default graphical.target
echo "install-kiosk: done; the kiosk starts at the next boot (or: systemctl start lumacraft-kiosk)"
