#!/bin/sh
# Adds this copy of Quintarn to the desktop's application menu: writes a desktop entry for the
# quintarn program beside this script, with its icon, into
# ${XDG_DATA_HOME:-~/.local/share}/applications/quintarn.desktop (replacing an earlier one).
# Run it again after moving the folder. Installed into the program folder.
set -eu
folder=$(cd "$(dirname "$0")" && pwd -P)
if [ ! -x "$folder/quintarn" ]; then
  echo "add-to-application-menu: no quintarn program in $folder" >&2
  exit 1
fi
case $folder in
  *"
"*)
    echo "add-to-application-menu: a folder name with a line break cannot go into a menu entry" >&2
    exit 1
    ;;
esac
applications=${XDG_DATA_HOME:-$HOME/.local/share}/applications
mkdir -p "$applications"

# A string value: a backslash is written as two.
asString() { printf '%s' "$1" | sed -e 's/\\/\\\\/g'; }
# An Exec argument: in double quotes with \ " ` $ escaped by a backslash, then as a string value,
# and % doubled (a lone % starts a field code).
asExecArgument() {
  printf '"%s"' "$(printf '%s' "$1" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')"
}

entry=$applications/quintarn.desktop
temporary=$(mktemp "$applications/.quintarn.desktop.XXXXXX")
cat >"$temporary" <<ENTRY
[Desktop Entry]
Type=Application
Name=Quintarn
Comment=Time-lapse pictures from a camera
Exec=$(asExecArgument "$folder/quintarn")
Icon=$(asString "$folder/quintarn.svg")
Terminal=false
Categories=AudioVideo;Video;
ENTRY
chmod 644 "$temporary"
mv -f "$temporary" "$entry"
if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database "$applications" >/dev/null 2>&1 || true
fi
echo "Quintarn is in the application menu: $entry"
