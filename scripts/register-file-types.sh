#!/usr/bin/env bash
# Registers the station's file types for the current user, the way the
# station itself does at every start: a shared-MIME-info package and a
# desktop entry per type under the user's data folder, and the type's
# default handler in the user's mimeapps.list. A type whose extension
# another package already claims is left alone.
#   register-file-types.sh <program> <configuration file>
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 <program> <configuration file>" >&2
  exit 2
fi
program=$1
cfg=$2
app=Lumacraft
data_home=${XDG_DATA_HOME:-$HOME/.local/share}
config_home=${XDG_CONFIG_HOME:-$HOME/.config}
data_dirs=${XDG_DATA_DIRS:-/usr/local/share:/usr/share}

xml_escape() {
  local s=$1
  s=${s//&/&amp;}; s=${s//</&lt;}; s=${s//>/&gt;}; s=${s//\"/&quot;}
  printf '%s' "$s"
}

# One Exec argument: quoted, reserved characters escaped, "%" doubled; the
# marker FILE_FIELD becomes the file's field code.
exec_quoted() {
  local s=$1
  s=${s//\\/\\\\}; s=${s//\"/\\\"}; s=${s//\`/\\\`}; s=${s//\$/\\\$}; s=${s//%/%%}
  s=${s//FILE_FIELD/%f}
  printf '"%s"' "$s"
}

# Another package of the folder gives the extension a type.
claimed_in() {
  local dir=$1/mime/packages ext=$2 own=$3 f
  [ -d "$dir" ] || return 1
  for f in "$dir"/*.xml; do
    [ -f "$f" ] || continue
    [ "$(basename "$f")" = "$own" ] && continue
    grep -qi "\"\*\.$ext\"" "$f" && return 0
  done
  return 1
}

write_if_changed() {
  local path=$1 text=$2
  if [ -f "$path" ] && [ "$(cat "$path"; printf x)" = "${text}x" ]; then
    return 1
  fi
  mkdir -p "$(dirname "$path")"
  printf '%s' "$text" > "$path.tmp.$$"
  mv -f "$path.tmp.$$" "$path"
}

set_default_handler() {
  local mime=$1 desktop=$2 list=$config_home/mimeapps.list
  mkdir -p "$config_home"
  [ -f "$list" ] || : > "$list"
  awk -v mime="$mime" -v entry="$mime=$desktop" '
    { lines[n++] = $0 }
    END {
      sec = -1
      for (i = 0; i < n; i++) if (lines[i] == "[Default Applications]") { sec = i; break }
      if (sec < 0) { lines[n++] = "[Default Applications]"; sec = n - 1 }
      end = sec + 1
      while (end < n && substr(lines[end], 1, 1) != "[") end++
      for (i = sec + 1; i < end; i++)
        if (index(lines[i], mime "=") == 1) {
          if (lines[i] == entry) { for (j = 0; j < n; j++) print lines[j]; exit }
          for (j = i; j < n - 1; j++) lines[j] = lines[j + 1]
          n--; end--; break
        }
      for (j = n; j > end; j--) lines[j] = lines[j - 1]
      lines[end] = entry; n++
      for (j = 0; j < n; j++) print lines[j]
    }' "$list" > "$list.tmp.$$"
  mv -f "$list.tmp.$$" "$list"
}

mime_changed=0
apps_changed=0
register() {
  local ext=$1 description=$3 args=() a
  read -r -a args <<< "$2"
  local id=VANDREL_KZT_$ext mime=application/x-vandrel-kzt-$ext
  local d
  IFS=: read -r -a dirs <<< "$data_dirs"
  for d in "${dirs[@]}"; do
    claimed_in "$d" "$ext" "" && return 0 # a machine-wide type wins
  done
  claimed_in "$data_home" "$ext" "$id.xml" && return 0

  local package
  package=$(printf '<?xml version="1.0" encoding="UTF-8"?>\n<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">\n  <mime-type type="%s">\n    <comment>%s</comment>\n    <glob pattern="*.%s"/>\n  </mime-type>\n</mime-info>\nx' \
    "$mime" "$(xml_escape "$description")" "$ext")
  write_if_changed "$data_home/mime/packages/$id.xml" "${package%x}" && mime_changed=1

  local exec_line
  exec_line=$(exec_quoted "$program")
  for a in "${args[@]}"; do
    a=${a//%1/FILE_FIELD}
    a=${a//%cfg%/$cfg}
    exec_line+=" $(exec_quoted "$a")"
  done
  local entry
  entry=$(printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\nMimeType=%s;\nNoDisplay=true\nTerminal=false\nx' \
    "$description" "$exec_line" "$mime")
  write_if_changed "$data_home/applications/$id.desktop" "${entry%x}" && apps_changed=1
  set_default_handler "$mime" "$id.desktop"
}

register kvcfg 'cfg=%1' "$app configuration"
register kzo 'cfg=%cfg% order=%1' "$app order backup"
register kzmc 'cfg=%cfg% macro=%1' "$app macro"

if [ $mime_changed = 1 ] && command -v update-mime-database > /dev/null; then
  update-mime-database "$data_home/mime"
fi
if [ $apps_changed = 1 ] && command -v update-desktop-database > /dev/null; then
  update-desktop-database "$data_home/applications"
fi
