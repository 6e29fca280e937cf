#!/usr/bin/env bash
# End-to-end run of an installed copy, as a user gets it:
#
#   1. `cmake --install` into a fresh prefix gives one program folder: quintarn, Reelkiln, Images/,
#      the icon, add-to-application-menu.sh, ReadMe.txt and LICENSE side by side, nothing else
#   2. cpack packs that folder into a .tar.gz, its programs stripped of debugging information;
#      unpacked into a folder whose path holds spaces, the copy is added to the application menu
#      by its command (an entry with the program's icon); the command refuses, naming it, when a
#      library a program links is not there or a package it needs is not installed
#   3. the unpacked quintarn, started from elsewhere with a fresh HOME, saves frame 1 into its own
#      Images/ on Start; closing the window ends it, and it left no settings in HOME
#
# Usage: run_e2e_installed.sh <build folder> <path to quintarn_e2e_close>. Starts its own Xvfb
# (scripts/xvfb-session.sh). Every wait is bounded. Helpers: e2e_common.sh.
set -euo pipefail

usage="usage: run_e2e_installed.sh <build folder> <path to quintarn_e2e_close>"
build=$(readlink -f "${1:?$usage}")
close_window=$(readlink -f "${2:?$usage}")
sourceRoot=$(cd "$(dirname "$0")/../.." && pwd)

# shellcheck source-path=SCRIPTDIR source=e2e_common.sh
source "$(cd "$(dirname "$0")" && pwd)/e2e_common.sh"
e2eRunUnderXvfb "$0" "$build" "$close_window"

e2eRoot=$(mktemp -d "${TMPDIR:-/tmp}/quintarn-e2e-XXXXXX")
listed() { (cd "$1" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' '); }
expectedLayout="./Images ./LICENSE ./ReadMe.txt ./Reelkiln ./add-to-application-menu.sh ./quintarn ./quintarn.svg "

# 1. The installed layout.
prefix="$e2eRoot/prefix"
cmake --install "$build" --prefix "$prefix" >"$e2eRoot/install.log" 2>&1 || fail "cmake --install failed: $(cat "$e2eRoot/install.log")"
[ "$(listed "$prefix")" = "$expectedLayout" ] || fail "the install holds: $(listed "$prefix")"
for program in quintarn Reelkiln add-to-application-menu.sh; do
  [ -x "$prefix/$program" ] || fail "$program is not executable"
done
echo "e2e: installed layout: $expectedLayout"

# 2. The package, unpacked elsewhere, and its menu entry.
(cd "$build" && cpack -B "$e2eRoot/package" >"$e2eRoot/cpack.log" 2>&1) || fail "cpack failed: $(cat "$e2eRoot/cpack.log")"
archives=("$e2eRoot/package/"*.tar.gz)
if [ "${#archives[@]}" != 1 ] || [ ! -f "${archives[0]}" ]; then fail "cpack made no single .tar.gz"; fi
unpacked="$e2eRoot/unpacked here"
mkdir -p "$unpacked"
tar -xzf "${archives[0]}" -C "$unpacked"
tops=("$unpacked"/*)
if [ "${#tops[@]}" != 1 ] || [ ! -d "${tops[0]}" ]; then fail "the package does not hold one top folder"; fi
folder=${tops[0]}
[ "$(listed "$folder")" = "$expectedLayout" ] || fail "the package holds: $(listed "$folder")"
echo "e2e: $(basename "${archives[0]}") unpacks to one program folder"
cmp -s "$folder/LICENSE" "$sourceRoot/LICENSE" || fail "the package's LICENSE is not the project's"
grep -q "apt-get install" "$folder/ReadMe.txt" || fail "the package's ReadMe.txt names no packages to install"
for program in quintarn Reelkiln; do
  sections=$(readelf -S --wide "$folder/$program") || fail "readelf cannot read the package's $program"
  if grep -qE '\.(debug_[a-z]+|symtab)\b' <<<"$sections"; then
    fail "the package's $program is not stripped: $(grep -oE '\.(debug_[a-z]+|symtab)\b' <<<"$sections" | tr '\n' ' ')"
  fi
done
echo "e2e: the package holds ReadMe.txt and LICENSE, and its programs are stripped"

home="$e2eRoot/home"
mkdir -p "$home"
HOME=$home XDG_DATA_HOME="" "$folder/add-to-application-menu.sh" >/dev/null ||
  fail "add-to-application-menu.sh failed"
entry="$home/.local/share/applications/quintarn.desktop"
[ -f "$entry" ] || fail "no menu entry at $entry"
grep -qx "Exec=\"$folder/quintarn\"" "$entry" || fail "the entry does not start $folder/quintarn: $(cat "$entry")"
grep -qx "Icon=$folder/quintarn.svg" "$entry" || fail "the entry's icon is not the program's: $(cat "$entry")"
grep -qx "Type=Application" "$entry" || fail "the entry is no application: $(cat "$entry")"
validation=$(desktop-file-validate "$entry" 2>&1) || fail "the menu entry is not valid: $validation"
echo "e2e: menu entry $entry"
rm -rf "$home/.local"

# A copy whose quintarn links a library this system lacks (a real program, linked to a library
# that is then removed): the command names the library and its program, and adds nothing.
lacking="$e2eRoot/lacking a library"
cp -a "$folder" "$lacking"
printf 'int quintarnAbsentLibrary(void) { return 0; }\n' >"$e2eRoot/absent.c"
printf 'int quintarnAbsentLibrary(void);\nint main(void) { return quintarnAbsentLibrary(); }\n' >"$e2eRoot/needs.c"
cc -shared -fPIC -Wl,-soname,libquintarn-absent.so.1 -o "$e2eRoot/libquintarn-absent.so.1" "$e2eRoot/absent.c"
cc -o "$lacking/quintarn" "$e2eRoot/needs.c" "$e2eRoot/libquintarn-absent.so.1"
rm "$e2eRoot/libquintarn-absent.so.1"
expectRefused() {
  local what=$1 copy=$2 expected=$3
  local status=0
  HOME=$home XDG_DATA_HOME="" "$copy/add-to-application-menu.sh" >"$e2eRoot/menu.out" 2>"$e2eRoot/menu.err" || status=$?
  [ "$status" = 1 ] || fail "$what: add-to-application-menu.sh ended with $status: $(cat "$e2eRoot/menu.err")"
  grep -qF -- "$expected" "$e2eRoot/menu.err" || fail "$what: it does not say \"$expected\": $(cat "$e2eRoot/menu.err")"
  [ ! -e "$home/.local/share/applications/quintarn.desktop" ] || fail "$what: it added a menu entry all the same"
  echo "e2e: $what: refused, naming it ($(tr '\n' ' ' <"$e2eRoot/menu.err"))"
}
expectRefused "a missing library" "$lacking" "libquintarn-absent.so.1 (needed by quintarn)"

# A Debian system without one of the packages (dpkg-query answers for it as for a removed one).
if command -v dpkg-query >/dev/null 2>&1; then
  mkdir -p "$e2eRoot/without-libav"
  realQuery=$(command -v dpkg-query)
  cat >"$e2eRoot/without-libav/dpkg-query" <<STUB
#!/bin/sh
for argument in "\$@"; do
  if [ "\$argument" = gstreamer1.0-libav ]; then echo "deinstall ok config-files"; exit 0; fi
done
exec "$realQuery" "\$@"
STUB
  chmod +x "$e2eRoot/without-libav/dpkg-query"
  PATH="$e2eRoot/without-libav:$PATH" expectRefused "a package not installed" "$folder" \
    "sudo apt-get install gstreamer1.0-libav"
fi

# 3. The unpacked copy saves frames into its own Images/ and keeps no settings.
elsewhere="$e2eRoot/started from here"
mkdir -p "$elsewhere"
export HOME=$home
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
e2eStartProgram "$elsewhere"
e2eWaitForWindow
waitFor 30 "the live picture appears in the preview" previewShowsPicture
hoverAndClick 40 200 "Start"
waitFor 10 "the installed copy saves TimeLapse_001.BMP into its Images folder" isBmp24 "$folder/Images/TimeLapse_001.BMP"
e2eCloseWindow "$close_window"
[ -z "$(ls -A "$elsewhere")" ] || fail "the program wrote into its working folder: $(ls -A "$elsewhere")"
left=$(cd "$home" && find . -mindepth 1 ! -path './.cache' ! -path './.cache/*' ! -path './.config' \
  ! -path './.config/pulse' ! -path './.config/pulse/*' | LC_ALL=C sort | tr '\n' ' ')
[ -z "$left" ] || fail "the program left settings in HOME: $left"
echo "e2e: the installed copy saved frame 1 into its Images folder and left nothing in HOME"
echo "e2e: passed"
