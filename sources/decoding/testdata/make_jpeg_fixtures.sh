#!/bin/sh
# Remakes the JPEG fixtures beside this script from good.jpg (a plain
# baseline JPEG, 96x64, four coloured quadrants). Needs a C compiler and
# libjpeg's headers (libjpeg62-turbo-dev).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tool=$(mktemp)
trap 'rm -f "$tool"' EXIT
cc -O1 -o "$tool" "$here/make_jpeg_fixtures.c" -ljpeg
"$tool" "$here/good.jpg" "$here"
