#!/usr/bin/env bash
# End-to-end run of the real program on a virtual X display, driven like a user with xdotool:
#
#   program folder: a temporary copy of quintarn, a stand-in Reelkiln that leaves a marker file,
#                   and an empty Images/
#   1. the window "Quintarn (250 Edition)" opens with an 800 x 600 client area and shows the
#      test pattern's live picture
#   2. the pointer over the painted Start button lights it; a click saves TimeLapse_001.BMP at once
#      (a real 24-bit BMP), and frame 2 follows five seconds later
#   3. the pointer over Stop lights it; a click starts the companion from the program folder
#   4. a new run is started, and closing the window (as a window manager's close button asks)
#      ends the program at once, cleanly, without starting the companion
#
# Usage: run_e2e.sh <path to quintarn> <path to quintarn_e2e_close>. Starts its own Xvfb
# (scripts/xvfb-session.sh; QUINTARN_E2E_INNER marks the inner run). Every wait is bounded.
# Helpers: e2e_common.sh.
set -euo pipefail

usage="usage: run_e2e.sh <path to quintarn> <path to quintarn_e2e_close>"
program=$(readlink -f "${1:?$usage}")
close_window=$(readlink -f "${2:?$usage}")

# shellcheck source-path=SCRIPTDIR source=e2e_common.sh
source "$(cd "$(dirname "$0")" && pwd)/e2e_common.sh"
e2eRunUnderXvfb "$0" "$program" "$close_window"

e2eMakeProgramFolder "$program" "program"
e2eStartProgram "$PWD"
e2eWaitForWindow
waitFor 30 "the live picture appears in the preview" previewShowsPicture

hoverAndClick 40 200 "Start"
waitFor 10 "TimeLapse_001.BMP is written at once" test -s "$folder/Images/TimeLapse_001.BMP"
waitFor 5 "TimeLapse_001.BMP is a 24-bit BMP" isBmp24 "$folder/Images/TimeLapse_001.BMP"
echo "e2e: frame 1 written ($(stat -c %s "$folder/Images/TimeLapse_001.BMP") bytes)"
waitFor 15 "TimeLapse_002.BMP follows five seconds later" isBmp24 "$folder/Images/TimeLapse_002.BMP"
# Written, not only there: the frames' modification times (ms) lie at least 4.5 s apart.
frame1Ms=$(stat -c %.3Y "$folder/Images/TimeLapse_001.BMP" | tr -d .)
frame2Ms=$(stat -c %.3Y "$folder/Images/TimeLapse_002.BMP" | tr -d .)
[ $((frame2Ms - frame1Ms)) -ge 4500 ] ||
  fail "frame 2 was written $((frame2Ms - frame1Ms)) ms after frame 1, not five seconds"
echo "e2e: frame 2 written $((frame2Ms - frame1Ms)) ms after frame 1"
[ ! -e "$folder/reelkiln-started" ] || fail "the companion started before Stop"

hoverAndClick 110 200 "Stop"
waitFor 10 "the companion is started after Stop" test -s "$folder/reelkiln-started"
# No arguments, and the program's own working folder (the one it was started from).
expectedStart=$(printf '0\n%s' "$PWD")
[ "$(cat "$folder/reelkiln-started")" = "$expectedStart" ] ||
  fail "the companion was started as \"$(cat "$folder/reelkiln-started")\", not with no arguments in $PWD"
echo "e2e: companion started with no arguments in $PWD"
kill -0 "$pid" 2>/dev/null || fail "quintarn is no longer running"

# A new run, closed while it is going.
rm -f "$folder/reelkiln-started" "$folder/Images/"*.BMP
hoverAndClick 40 200 "Start"
waitFor 10 "the new run writes TimeLapse_001.BMP" isBmp24 "$folder/Images/TimeLapse_001.BMP"
e2eCloseWindow "$close_window"
# The program has ended; a companion it started on the way out would show within moments.
neverWithin 3 "closing the window started the companion" test -e "$folder/reelkiln-started"
echo "e2e: closing the window during a run ended the program (status 0), no companion"
echo "e2e: passed"
