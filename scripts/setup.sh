#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Idempotent and
# quick when everything is already there.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ clang ccache pkg-config curl
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev qt6-webengine-dev
  libpcre2-dev libcurl4-openssl-dev libzip-dev zlib1g-dev libexiv2-dev
  libturbojpeg0-dev libraw-dev libcpp-httplib-dev libfontconfig-dev
  libxml2-dev libpugixml-dev libclang-rt-14-dev xvfb xauth fonts-dejavu-core fonts-liberation fonts-noto-cjk locales
  libsodium-dev shared-mime-info libudev-dev dosfstools qt6-connectivity-dev
  libmtp-dev libgphoto2-dev libburn-dev libisofs-dev libisoburn-dev xorriso libxcb1-dev onboard gdb
  zbar-tools poppler-utils openssl xxd
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
