#!/usr/bin/env bash
# End-to-end run of the Windows program, quintarn.exe, under Wine on a virtual X display, driven
# like a user with xdotool at the window's own client coordinates:
#
#   program folder: the Windows build's cpack .zip, unpacked (quintarn.exe, Reelkiln.exe, ReadMe.txt
#                   and an empty Images\, nothing else) into a temporary folder whose name holds a
#                   space and a non-ASCII letter
#   1. the window "Quintarn (250 Edition)" opens with an 800 x 600 client area and shows the
#      test pattern's live picture
#   2. the pointer over the painted Start button lights it; a click saves Images\TimeLapse_001.BMP
#      at once (a 24-bit BMP that ImageMagick reads), and frame 2 follows five seconds later
#   3. the pointer over Stop lights it; a click starts Reelkiln.exe from the program folder, whose
#      window (and no console window beside it) makes Videos\TimeLapse_*.mp4 of the two frames and
#      then says so; Alt+F4 closes it
#   4. the pointer over the save image button lights it; a click opens the save dialog in the
#      program folder; a name typed there is saved as <name>.bmp, a 24-bit BMP of the live picture
#   5. closing the window (Alt+F4) ends the program with status 0 and starts no companion
#
# Usage: run_e2e_windows.sh <the Windows build folder>. Starts its own Xvfb (scripts/xvfb-session.sh)
# and its own Wine prefix. Every wait is bounded. Helpers: e2e_common.sh, e2e_windows.sh.
set -euo pipefail

usage="usage: run_e2e_windows.sh <the Windows build folder, where cpack packs the program folder>"
build=$(readlink -f "${1:?$usage}")

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=e2e_common.sh
source "$here/e2e_common.sh"
e2eRunUnderXvfb "$0" "$build"
# shellcheck source-path=SCRIPTDIR source=e2e_windows.sh
source "$here/e2e_windows.sh"
for tool in wine wineserver ffprobe cpack; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing" >&2; exit 1; }
done
# A fresh Wine prefix takes some 10 s; the limit leaves room for a machine busy with builds.
e2eDeadlineSeconds=150

e2eMakeWindowsProgramFolder "$build" "Zeitraffer Café"
e2eStartWindowsProgram "$e2eRoot"
e2eWaitForWindow
waitFor 60 "the live picture appears in the preview" previewShowsPicture

# isBitmapFile <path>: a 24-bit BMP that ImageMagick reads as one.
isBitmapFile() {
  isBmp24 "$1" && [ "$(identify -format '%m' "$1" 2>/dev/null)" = BMP3 ]
}
describeFile() { identify -format '%m, %w x %h, %[bit-depth] bits a channel' "$1" 2>/dev/null; }

# 1, 2: Start saves frame 1 at once and frame 2 five seconds later.
hoverAndClick 40 200 "Start"
frame1="$folder/Images/TimeLapse_001.BMP"
frame2="$folder/Images/TimeLapse_002.BMP"
waitFor 10 "Images\\TimeLapse_001.BMP is written at once as a 24-bit BMP" isBitmapFile "$frame1"
echo "e2e: frame 1 written: $(describeFile "$frame1"), $(stat -c %s "$frame1") bytes"
waitFor 15 "Images\\TimeLapse_002.BMP follows five seconds later" isBitmapFile "$frame2"
frame1Ms=$(stat -c %.3Y "$frame1" | tr -d .)
frame2Ms=$(stat -c %.3Y "$frame2" | tr -d .)
[ $((frame2Ms - frame1Ms)) -ge 4500 ] ||
  fail "frame 2 was written $((frame2Ms - frame1Ms)) ms after frame 1, not five seconds"
echo "e2e: frame 2 written $((frame2Ms - frame1Ms)) ms after frame 1"
[ ! -e "$folder/Videos" ] || fail "the companion started before Stop"

# 3: Stop starts Reelkiln.exe, which turns the two frames into a video in the program folder.
hoverAndClick 110 200 "Stop"
videoFrames() {  # the frame count of the one finished video in Videos\, or nothing
  local videos=("$folder"/Videos/TimeLapse_*.mp4)
  [ "${#videos[@]}" = 1 ] && [ -f "${videos[0]}" ] || return 1
  ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 \
    "${videos[0]}" 2>/dev/null
}
videoOfTwoFrames() { [ "$(videoFrames)" = 2 ]; }
waitFor 60 "Reelkiln.exe, started after Stop, makes a video of the two frames" videoOfTwoFrames
echo "e2e: Reelkiln.exe made $(basename "$folder"/Videos/TimeLapse_*.mp4) of 2 frames"
reelkilnTitle='^Reelkiln: the latest run'"'"'s video$'
reelkilnWindowShown() { [ -n "$(windowsTitled "$reelkilnTitle")" ]; }
noReelkilnWindow() { [ -z "$(windowsTitled '^Reelkiln')" ]; }
waitFor 30 "Reelkiln's window says the video is saved" reelkilnWindowShown
# Reelkiln.exe is a console program; a console window (titled with its path) must not open beside.
[ -z "$(windowsTitled 'Reelkiln\.exe$')" ] || fail "a console window opened beside Reelkiln's window"
giveFocus "$(windowsTitled "$reelkilnTitle" | head -n 1)" "Reelkiln's window"
xdotool key alt+F4
waitFor 10 "Reelkiln's window closes after Alt+F4" noReelkilnWindow
echo "e2e: Reelkiln's window said the video was saved, and closed"
# The main window active and painted again where Reelkiln's window was, before its faces are read.
giveFocus "$window" "the main window"
kill -0 "$pid" 2>/dev/null || fail "quintarn.exe is no longer running"

# 4: the save dialog saves a single frame under the name typed, in the program folder.
dialogTitle='^Save Frame As Bitmap File$'
oneDialogOpen() { [ "$(countOf "$(windowsTitled "$dialogTitle")")" = 1 ]; }
noDialogOpen() { [ -z "$(windowsTitled "$dialogTitle")" ]; }
hoverAndClick 70 139 "the \"Save a single image\" button"
waitFor 10 "the dialog \"Save Frame As Bitmap File\" opens" oneDialogOpen
giveFocus "$(windowsTitled "$dialogTitle")" "the save dialog"
xdotool type --delay 30 "single frame"
xdotool key Return
waitFor 10 "the dialog closes after Return" noDialogOpen
single="$folder/single frame.bmp"
waitFor 10 "\"single frame.bmp\" is written in the program folder as a 24-bit BMP" isBitmapFile "$single"
echo "e2e: saved \"single frame.bmp\" in the program folder: $(describeFile "$single")"
noMessageBoxOpen || fail "a message box appeared after a successful save"

# 5: a new run, closed while it goes: the program ends at once and starts no companion.
rm -rf "$folder/Videos" "$folder/Images/"*.BMP
hoverAndClick 40 200 "Start"
waitFor 10 "the new run writes TimeLapse_001.BMP" isBitmapFile "$frame1"
e2eWindowsCloseWindow
neverWithin 3 "closing the window started the companion" test -e "$folder/Videos"
echo "e2e: closing the window during a run ended the program (status 0), no companion"
echo "e2e: passed in ${SECONDS} s"
