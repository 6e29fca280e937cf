#!/usr/bin/env bash
# End-to-end guards of a run left alone, with the real program on a virtual X display:
#
#   1. at its start the program removes the frames' temporaries a killed copy left in Images/
#      (older than a minute), and keeps a fresh one and the user's files of similar names
#   2. a second copy started from the same program folder shows one box ("Quintarn is already
#      running from this folder"), opens no window of its own, writes nothing, and ends (status 1)
#      once the box is closed; the first copy runs on
#   3. SIGTERM in the middle of a run ends the program as closing its window does: status 0, no
#      temporary left in Images/, every frame saved before a whole 24-bit BMP, no companion started;
#      SIGINT and SIGHUP end an idle program the same way
#
# Usage: run_e2e_run_guard.sh <path to quintarn>. Starts its own Xvfb (scripts/xvfb-session.sh;
# QUINTARN_E2E_INNER marks the inner run). Every wait is bounded. Helpers: e2e_common.sh.
set -euo pipefail

usage="usage: run_e2e_run_guard.sh <path to quintarn>"
program=$(readlink -f "${1:?$usage}")

# shellcheck source-path=SCRIPTDIR source=e2e_common.sh
source "$(cd "$(dirname "$0")" && pwd)/e2e_common.sh"
e2eRunUnderXvfb "$0" "$program"

e2eMakeProgramFolder "$program" "program"
images="$folder/Images"

# 1. Leftovers of a killed copy beside the user's own files.
stale=(".TimeLapse_004.BMP.0123456789abcdef.part" ".TimeLapse_250.BMP.fedcba9876543210.part")
fresh=".TimeLapse_005.BMP.00112233445566aa.part"
users=("TimeLapse_004.BMP.0123456789abcdef.part" ".TimeLapse_004.BMP.part" ".notes.txt.0123456789abcdef.part"
  ".TimeLapse_004.BMP.0123456789ABCDEF.part" "TimeLapse_003.BMP")
for name in "${stale[@]}" "${users[@]}"; do
  printf 'x' >"$images/$name"
  touch -d '2 minutes ago' "$images/$name"
done
printf 'x' >"$images/$fresh"
mkdir "$images/.TimeLapse_006.BMP.0123456789abcdef.part"
touch -d '2 minutes ago' "$images/.TimeLapse_006.BMP.0123456789abcdef.part"

e2eStartProgram "$PWD"
e2eWaitForWindow
firstPid=$pid
for name in "${stale[@]}"; do
  [ ! -e "$images/$name" ] || fail "the stale temporary $name was not removed"
done
for name in "$fresh" "${users[@]}" ".TimeLapse_006.BMP.0123456789abcdef.part"; do
  [ -e "$images/$name" ] || fail "$name was removed, though it is fresh or not the program's"
done
echo "e2e: stale temporaries removed; a fresh one, a folder and the user's files kept"
rm -f "$images/$fresh"
before=$(cd "$images" && find . -printf '%p %s %T@\n' | LC_ALL=C sort)

# 2. A second copy from the same folder.
(cd "$PWD" && exec "$folder/quintarn") >"$e2eRoot/second.log" 2>&1 &
secondPid=$!
# shellcheck disable=SC2317  # called through waitFor
secondWindows() { xdotool search --onlyvisible --pid "$secondPid" 2>/dev/null || true; }
# shellcheck disable=SC2317
secondShowsOne() { [ "$(countOf "$(secondWindows)")" = 1 ]; }
waitFor 20 "the second copy shows a box" secondShowsOne
box=$(secondWindows)
# shellcheck disable=SC2034  # set by the eval; X, Y, SCREEN and WINDOW stay unused
eval "$(xdotool getwindowgeometry --shell "$box")"
[ "$(xdotool getwindowname "$box")" = "Quintarn (250 Edition)" ] || fail "the second copy's window is not the box"
[ "$WIDTH" -lt 800 ] && [ "$HEIGHT" -lt 600 ] ||
  fail "the second copy opened a window of ${WIDTH} x ${HEIGHT}, not a box"
echo "e2e: the second copy shows a box of ${WIDTH} x ${HEIGHT}"
giveFocus "$box" "the second copy's box"
xdotool key Return
# shellcheck disable=SC2317
secondEnded() { ! kill -0 "$secondPid" 2>/dev/null; }
waitFor 10 "the second copy ends once its box is closed" secondEnded
status=0
wait "$secondPid" || status=$?
[ "$status" = 1 ] || fail "the second copy ended with status $status, not 1"
after=$(cd "$images" && find . -printf '%p %s %T@\n' | LC_ALL=C sort)
[ "$before" = "$after" ] || fail "the second copy changed Images/: $(diff <(echo "$before") <(echo "$after"))"
kill -0 "$firstPid" 2>/dev/null || fail "the first copy ended"
echo "e2e: the second copy ended (status 1) and wrote nothing; the first runs on"

# 3. SIGTERM in the middle of a run.
rm -f "$images/"TimeLapse_*.BMP
waitFor 30 "the live picture appears in the preview" previewShowsPicture
hoverAndClick 40 200 "Start"
waitFor 15 "the run saves TimeLapse_002.BMP" isBmp24 "$images/TimeLapse_002.BMP"
kill -TERM "$pid"
# shellcheck disable=SC2317
exited() { ! kill -0 "$pid" 2>/dev/null; }
waitFor 10 "SIGTERM ends the program" exited
status=0
wait "$pid" || status=$?
pid=""
[ "$status" = 0 ] || fail "quintarn ended with status $status after SIGTERM, not 0"
leftovers=$(find "$images" -maxdepth 1 -type f -name '.TimeLapse_*.BMP.*.part' ! -name '*ABCDEF.part')
[ -z "$leftovers" ] || fail "temporaries left after SIGTERM: $leftovers"
for frame in "$images"/TimeLapse_0*.BMP; do
  [ "$(basename "$frame")" = TimeLapse_003.BMP ] && continue  # the user's file of step 1
  isBmp24 "$frame" || fail "$(basename "$frame") is not a whole 24-bit BMP after SIGTERM"
done
[ ! -e "$folder/reelkiln-started" ] || fail "SIGTERM started the companion"
echo "e2e: SIGTERM mid-run: status 0, no temporary, $(find "$images" -name 'TimeLapse_*.BMP' | wc -l) frames whole"

for signal in INT HUP; do
  e2eStartProgram "$PWD"
  e2eWaitForWindow
  kill -"$signal" "$pid"
  waitFor 10 "SIG$signal ends the program" exited
  status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" = 0 ] || fail "quintarn ended with status $status after SIG$signal, not 0"
  echo "e2e: SIG$signal: status 0"
done
echo "e2e: passed"
