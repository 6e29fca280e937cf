#!/bin/sh
# Adds this copy of Quintarn to the desktop's application menu: writes a desktop entry for the
# quintarn program beside this script, with its icon, into
# ${XDG_DATA_HOME:-~/.local/share}/applications/quintarn.desktop (replacing an earlier one).
# Run it again after moving the folder. Installed into the program folder. Checks first that the
# system has the libraries the programs need, and names the missing ones.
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

# The programs use the system's Qt 6, GStreamer and FFmpeg libraries (ReadMe.txt lists the Debian
# packages). A menu entry for a program that cannot start helps no one: name what is missing and
# add nothing. The dynamic loader names the libraries the programs link; the Debian packages also
# cover what they load only while running (GStreamer's and Qt's plugins, the font).
packages="libqt6widgets6 libqt6svg6 libgstreamer1.0-0 libgstreamer-plugins-base1.0-0
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav libjpeg62-turbo
  libavcodec59 libavformat59 libavfilter8 libswscale6 libavutil57 fonts-liberation"
missingLibraries=""
if command -v ldd >/dev/null 2>&1; then
  for program in quintarn Reelkiln; do
    [ -e "$folder/$program" ] || continue
    for library in $(LC_ALL=C ldd "$folder/$program" 2>/dev/null | sed -n 's/^[[:space:]]*\([^[:space:]]*\) => not found.*/\1/p'); do
      missingLibraries="$missingLibraries
  $library (needed by $program)"
    done
  done
fi
missingPackages=""
if command -v dpkg-query >/dev/null 2>&1; then
  for package in $packages; do
    if ! dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missingPackages="$missingPackages $package"
    fi
  done
fi
if [ -n "$missingLibraries" ] || [ -n "$missingPackages" ]; then
  {
    echo "add-to-application-menu: Quintarn cannot start here yet; nothing was added to the menu."
    [ -z "$missingLibraries" ] || echo "Libraries not found:$missingLibraries"
    if [ -n "$missingPackages" ]; then
      echo "Debian packages not installed:$missingPackages"
      echo "Install them with: sudo apt-get install$missingPackages"
    else
      echo "See ReadMe.txt in $folder for the packages that hold them."
    fi
    echo "Then run this again."
  } >&2
  exit 1
fi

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
